#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace gjj {
namespace {
UrlOpenerFn& CurrentOpener() {
  static UrlOpenerFn opener;
  return opener;
}
}  // namespace

bool OpenUrl(const QString& url) {
  if (CurrentOpener()) return CurrentOpener()(url);
  return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

void SetUrlOpener(UrlOpenerFn opener) {
  CurrentOpener() = std::move(opener);
}

}  // namespace gjj

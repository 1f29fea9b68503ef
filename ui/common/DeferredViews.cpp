#include "DeferredViews.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "ErrorReport.h"

namespace gjj {
namespace {

QString& PathSetByTest() {
  static QString path;
  return path;
}

}  // namespace

QString DeferredViewsPath() {
  if (!PathSetByTest().isEmpty()) return PathSetByTest();
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QStringLiteral(GJJ_DEFERRED_VIEWS_RELATIVE_PATH));
}

void SetDeferredViewsPath(const QString& path) {
  PathSetByTest() = path;
}

const DeferredViews* DeferredViewsOrReport() {
  // Loaded once per path; a module once loaded stays for the rest of the run.
  static QString loaded_path;
  static const DeferredViews* loaded = nullptr;
  const QString path = DeferredViewsPath();
  if (loaded != nullptr && path == loaded_path) return loaded;

  QLibrary library(path);
  using Entry = const DeferredViews* (*)();
  const auto entry = reinterpret_cast<Entry>(library.resolve(kDeferredViewsEntry));
  const DeferredViews* views = entry != nullptr ? entry() : nullptr;
  if (views == nullptr || views->size != sizeof(DeferredViews)) {
    const QString why = views == nullptr
                            ? library.errorString()
                            : QStringLiteral("%1 was built for another version of gjj").arg(path);
    ReportError(
        QStringLiteral("无法加载图表和打印模块，图表和打印暂不可用。\n%1").arg(why).toStdString());
    return nullptr;
  }
  loaded_path = path;
  loaded = views;
  return loaded;
}

}  // namespace gjj

#include "LocaleSeparators.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QObject>
#include <QString>

namespace gjj {
namespace {

constexpr char kWatcherName[] = "gjj_locale_separators";

// A printable ASCII character, or 0 when the text is anything else.
char SingleAsciiChar(const QString& text) {
  if (text.size() != 1) return 0;
  const char16_t c = text.front().unicode();
  return c > 0x20 && c < 0x7f ? static_cast<char>(c) : 0;
}

// Stores the separators of QLocale::system() as the current ones.
void ApplySystemSeparators() {
  SetCurrentSeparators(SeparatorsFromLocale(QLocale::system()));
}

class LocaleWatcher final : public QObject {
 public:
  explicit LocaleWatcher(QCoreApplication& app) : QObject(&app) {
    setObjectName(QString::fromLatin1(kWatcherName));
    app.installEventFilter(this);
  }

 protected:
  // An event filter on the application object sees every object's events; only the change
  // announced to the application itself matters.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange && watched == parent()) ApplySystemSeparators();
    return false;
  }
};

}  // namespace

Separators SeparatorsFromLocale(const QLocale& locale) {
  Separators separators;
  if (const char decimal = SingleAsciiChar(locale.decimalPoint())) separators.decimal = decimal;
  if (const char group = SingleAsciiChar(locale.groupSeparator())) separators.thousands = group;
  return separators;
}

void InstallLocaleSeparators(QCoreApplication& app) {
  ApplySystemSeparators();
  if (app.findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly)) {
    return;
  }
  new LocaleWatcher(app);  // owned by the application
}

}  // namespace gjj

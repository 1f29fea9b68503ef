#include "RateTableNotice.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace gjj {

RateTableNotice* RateTableNotice::Instance() {
  static QPointer<RateTableNotice> notice;
  if (notice == nullptr) notice = new RateTableNotice(QCoreApplication::instance());
  return notice;
}

void RateTableNotice::Post(const std::string& note) noexcept {
  try {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QMetaObject::invokeMethod(
        app,
        [text = QString::fromStdString(note)] {
          try {
            emit Instance()->updated(text);
          } catch (...) {
            // A slot's failure stays out of the event loop.
          }
        },
        Qt::QueuedConnection);
  } catch (...) {
  }
}

}  // namespace gjj

// Tells windows that a new rate table is in place while the program runs: the background fetch
// stored a newer downloaded layer. A window that shows rates connects once and reloads:
//
//   connect(RateTableNotice::Instance(), &RateTableNotice::updated, this,
//           [this](const QString& note) { /* reload(); label->setText(note); offer 重新计算 */ });
//
// `note` is where the latest entry now comes from: "利率表更新至 2026-06-22（网络）".
#pragma once

#include <QObject>
#include <QString>
#include <string>

namespace gjj {

class RateTableNotice final : public QObject {
  Q_OBJECT

 public:
  // The one notice, owned by the application; create and use on the GUI thread.
  static RateTableNotice* Instance();

  // From any thread: `updated(note)` is emitted on the GUI thread. Does nothing without an
  // application. Never throws.
  static void Post(const std::string& note) noexcept;

 signals:
  void updated(const QString& note);

 private:
  using QObject::QObject;
};

}  // namespace gjj

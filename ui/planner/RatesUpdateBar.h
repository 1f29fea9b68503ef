// The bar over the planner's results when a newer rate table arrived while plans are open:
// "利率表已更新 — 重新计算 / 保持". The open results change only when the user says so.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace gjj {

class RatesUpdateBar : public QFrame {
  Q_OBJECT
 public:
  explicit RatesUpdateBar(QWidget* parent = nullptr);

  // Shows the bar with where the new table's latest entry comes from
  // ("利率表更新至 2026-06-22（网络）") and announces it to screen readers.
  void Offer(const QString& note);

 signals:
  // The user's answer; the bar has hidden itself.
  void recalculate();
  void keep();

 private:
  QLabel* text_ = nullptr;
};

}  // namespace gjj

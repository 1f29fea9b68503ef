// The part editor's page for a fixed rate: the annual rate as typed, in percent.
#pragma once

#include <QWidget>

#include "gjj/plan/PlanTypes.h"

class QLineEdit;

namespace gjj {

class FixedRatePage : public QWidget {
 public:
  explicit FixedRatePage(QWidget* parent = nullptr);

  QLineEdit* Rate() const { return rate_; }
  // Shows `fixed`, leaving a text that already reads as it alone.
  void Show(const plan::FixedRate& fixed);

 private:
  QLineEdit* rate_;
};

}  // namespace gjj

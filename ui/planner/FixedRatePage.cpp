#include "FixedRatePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "EditorFields.h"
#include "PlanFigures.h"

namespace gjj {

FixedRatePage::FixedRatePage(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  rate_ = new QLineEdit(this);
  rate_->setMaximumWidth(100);
  row->addWidget(rate_);
  row->addWidget(Caption(this, "%（年利率）"));
  row->addStretch();
  rate_->setAccessibleName(QStringLiteral("固定年利率（%）"));
}

void FixedRatePage::Show(const plan::FixedRate& fixed) {
  if (PercentTextToRate(rate_->text()) != fixed.annual) rate_->setText(RateInputText(fixed.annual));
}

}  // namespace gjj

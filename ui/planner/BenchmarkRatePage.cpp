#include "BenchmarkRatePage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "EditorFields.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj {

BenchmarkRatePage::BenchmarkRatePage(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  factor_ = new DecimalField(plan::rules::kMinFactorE2, plan::rules::kMaxFactorE2,
                             plan::rules::kFactorDecimals, false, QStringLiteral("倍数"),
                             QStringLiteral("倍"), this);
  factor_->setMaximumWidth(80);
  QLabel* factor_label = Caption(this, "倍数：");
  auto* factor_row = new QHBoxLayout;
  factor_row->addWidget(factor_);
  factor_row->addWidget(Caption(this, "× 5 年以上贷款基准利率"));
  factor_row->addStretch();
  grid->addWidget(factor_label, 0, 0);
  grid->addLayout(factor_row, 0, 1, 1, 2);
  january_ = new QRadioButton(QStringLiteral("每年 1 月 1 日"), this);
  anniversary_ = new QRadioButton(QStringLiteral("贷款周年日"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(january_);
  group->addButton(anniversary_);
  QLabel* reprice_label = Caption(this, "重定价：");
  grid->addWidget(reprice_label, 1, 0);
  grid->addWidget(january_, 1, 1);
  grid->addWidget(anniversary_, 1, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);  // its rows at the top, as the LPR page's
  factor_label->setBuddy(factor_);
  factor_->setAccessibleName(QStringLiteral("基准利率倍数"));
  reprice_label->setBuddy(january_);
  january_->setAccessibleDescription(QStringLiteral("基准利率重定价日"));
  anniversary_->setAccessibleDescription(QStringLiteral("基准利率重定价日"));
}

std::optional<plan::RateModel> BenchmarkRatePage::Typed() const {
  const auto factor_e2 = factor_->Value();
  if (!factor_e2) return std::nullopt;
  return plan::BenchmarkRate{
      *factor_e2, anniversary_->isChecked() ? plan::Reprice::Anniversary : plan::Reprice::January};
}

void BenchmarkRatePage::Show(const plan::BenchmarkRate& benchmark, bool keep_factor) {
  if (!keep_factor) factor_->setValue(benchmark.factor_e2);
  (benchmark.reprice == plan::Reprice::January ? january_ : anniversary_)->setChecked(true);
}

}  // namespace gjj

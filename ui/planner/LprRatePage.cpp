/*
 * Builds the editor for an LPR rate: the tenor box, the cycle box and the two repricing buttons
 * come from a single LprChoices, and a spread field in basis points sits beside them in a
 * three-row grid. Typed() reads the spread and has the choices turn it into a rate model. Show()
 * pushes a plan's LPR rate into the choices and, unless told to keep it, into the spread field.
 */
#include "LprRatePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "EditorFields.h"
#include "LprChoices.h"
#include "PlannerStyle.h"
#include "TextColour.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj {

LprRatePage::LprRatePage(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  // The choices own the tenor, cycle and repricing widgets; this page only keeps pointers to them
  // and places them in its grid.
  lpr_ = new LprChoices(this, LprChoices::RepriceAs::kButtons, true);
  tenor_ = lpr_->TenorBox();
  SetTextColour(tenor_, kPlannerMaroon);
  // The range is symmetric, so a spread may be negative down to the same bound it may reach
  // upward.
  spread_ = new DecimalField(-plan::rules::kMaxSpreadE4, plan::rules::kMaxSpreadE4,
                             plan::rules::kSpreadDecimals, true, QStringLiteral("加点"),
                             QStringLiteral("基点"), this);
  spread_->setMaximumWidth(80);
  QLabel* spread_label = Caption(this, "加点：");
  auto* spread_row = new QHBoxLayout;
  spread_row->addWidget(spread_);
  spread_row->addWidget(Caption(this, "基点"));
  grid->addWidget(tenor_, 0, 0);
  grid->addWidget(spread_label, 0, 1);
  grid->addLayout(spread_row, 0, 2);
  reprice_january_ = lpr_->RepriceButton(plan::Reprice::January);
  reprice_anniversary_ = lpr_->RepriceButton(plan::Reprice::Anniversary);
  QLabel* reprice_label = Caption(this, "重定价：");
  grid->addWidget(reprice_label, 1, 0);
  grid->addWidget(reprice_january_, 1, 1);
  grid->addWidget(reprice_anniversary_, 1, 2);
  cycle_ = lpr_->CycleBox();
  SetTextColour(cycle_, kPlannerMaroon);
  QLabel* cycle_label = Caption(this, "重定价周期：");
  grid->addWidget(cycle_label, 2, 0);
  grid->addWidget(cycle_, 2, 1);
  // With the buddy set, the caption's mnemonic moves focus to the cycle box.
  cycle_label->setBuddy(cycle_);
  cycle_->setAccessibleName(QStringLiteral("LPR 重定价周期"));
  cycle_->setAccessibleDescription(cycle_->accessibleName());
  spread_label->setBuddy(spread_);
  spread_->setAccessibleName(QStringLiteral("LPR 加点（基点）"));
  // List boxes without a label of their own say what they are in their description: on Linux
  // a list box's name is its current item.
  tenor_->setAccessibleName(QStringLiteral("LPR 期限"));
  tenor_->setAccessibleDescription(tenor_->accessibleName());
  reprice_january_->setAccessibleDescription(QStringLiteral("LPR 重定价日"));
  reprice_anniversary_->setAccessibleDescription(QStringLiteral("LPR 重定价日"));
  // One caption serves both repricing buttons; its buddy is the January button, so focus lands on
  // the first of the pair.
  reprice_label->setBuddy(reprice_january_);
}

std::optional<plan::RateModel> LprRatePage::Typed() const {
  const auto spread_e4 = spread_->Value();
  // Until the spread reads as a number in range, no rate is offered and the choices are not
  // consulted.
  if (!spread_e4) return std::nullopt;
  return lpr_->Rate(*spread_e4);
}

void LprRatePage::Show(const plan::LprRate& lpr, bool keep_spread) {
  lpr_->Show(lpr);
  // With keep_spread, a spread the plan refused stays on screen as typed, and the tenor, cycle and
  // repricing still follow the plan.
  if (!keep_spread) spread_->setValue(lpr.spread_e4);
}

}  // namespace gjj

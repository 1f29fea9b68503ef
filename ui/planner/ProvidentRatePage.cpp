/*
 * A one-combo page that picks first or second home for the provident fund's rate, mapping combo
 * index 0 to Home::First and index 1 to Home::Second.
 */
#include "ProvidentRatePage.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "PlannerStyle.h"
#include "TextColour.h"

namespace gjj {

ProvidentRatePage::ProvidentRatePage(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  home_ = new QComboBox(this);
  home_->addItem(QStringLiteral("首套住房"));
  home_->addItem(QStringLiteral("二套住房"));
  SetTextColour(home_, kPlannerMaroon);
  home_->setAccessibleName(QStringLiteral("公积金利率：首套或二套住房"));
  home_->setAccessibleDescription(home_->accessibleName());
  row->addWidget(home_);
  row->addStretch();
}

plan::Home ProvidentRatePage::Chosen() const {
  // Any index other than 0, including -1 when nothing is selected, reads as Home::Second.
  return home_->currentIndex() == 0 ? plan::Home::First : plan::Home::Second;
}

void ProvidentRatePage::Show(const plan::ProvidentRate& provident) {
  home_->setCurrentIndex(provident.home == plan::Home::First ? 0 : 1);
}

}  // namespace gjj

#include "LprChoices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVariant>
#include <algorithm>
#include <iterator>

#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj {
namespace {

// A list of `captions`, each item holding its value.
template <typename E, std::size_t N>
QComboBox* MakeList(QWidget* parent, const plan::KeyEntry<E> (&captions)[N]) {
  auto* box = new QComboBox(parent);
  for (const auto& [caption, value] : captions)
    box->addItem(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                 QVariant::fromValue(value));
  return box;
}

template <typename E>
E ValueOf(const QComboBox& box) {
  return box.currentData().value<E>();
}

template <typename E>
void ShowValue(QComboBox& box, E value) {
  box.setCurrentIndex(std::max(0, box.findData(QVariant::fromValue(value))));
}

}  // namespace

QComboBox* MakeCycleBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const int months : plan::rules::kCycleMonths)
    box->addItem(QStringLiteral("%1 个月").arg(months), months);
  return box;
}

int CycleOf(const QComboBox& box) {
  return box.currentData().toInt();
}

void ShowCycle(QComboBox& box, int months) {
  const int at = box.findData(months);
  box.setCurrentIndex(at >= 0 ? at : 0);
}

LprChoices::LprChoices(QWidget* parent, RepriceAs reprice_as, bool cycle) : QObject(parent) {
  tenor_ = MakeList(parent, plan::kTenorCaptions);
  connect(tenor_, &QComboBox::activated, this, &LprChoices::chosen);
  if (reprice_as == RepriceAs::kList) {
    reprice_box_ = MakeList(parent, plan::kRepriceCaptions);
    connect(reprice_box_, &QComboBox::activated, this, &LprChoices::chosen);
  } else {
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < std::size(plan::kRepriceCaptions); ++i) {
      const auto& [caption, value] = plan::kRepriceCaptions[i];
      reprice_buttons_[i] = new QRadioButton(
          QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), parent);
      group->addButton(reprice_buttons_[i], static_cast<int>(value));
      connect(reprice_buttons_[i], &QRadioButton::clicked, this, &LprChoices::chosen);
    }
  }
  if (cycle) {
    cycle_ = MakeCycleBox(parent);
    connect(cycle_, &QComboBox::activated, this, &LprChoices::chosen);
  }
}

QRadioButton* LprChoices::RepriceButton(plan::Reprice reprice) const {
  for (std::size_t i = 0; i < std::size(plan::kRepriceCaptions); ++i)
    if (plan::kRepriceCaptions[i].second == reprice) return reprice_buttons_[i];
  return nullptr;
}

plan::LprTenor LprChoices::Tenor() const {
  return ValueOf<plan::LprTenor>(*tenor_);
}

plan::Reprice LprChoices::Reprice() const {
  if (reprice_box_ != nullptr) return ValueOf<plan::Reprice>(*reprice_box_);
  const QButtonGroup* group = reprice_buttons_[0]->group();
  return group->checkedId() < 0 ? plan::Reprice::January
                                : static_cast<plan::Reprice>(group->checkedId());
}

int LprChoices::CycleMonths() const {
  return cycle_ != nullptr ? CycleOf(*cycle_) : plan::kDefaultCycleMonths;
}

plan::LprRate LprChoices::Rate(std::int64_t spread_e4) const {
  return plan::LprRate{Tenor(), spread_e4, Reprice(), CycleMonths()};
}

void LprChoices::Show(const plan::LprRate& rate) {
  ShowValue(*tenor_, rate.tenor);
  if (reprice_box_ != nullptr) ShowValue(*reprice_box_, rate.reprice);
  if (QRadioButton* button = RepriceButton(rate.reprice)) button->setChecked(true);
  if (cycle_ != nullptr) ShowCycle(*cycle_, rate.cycle_months);
}

}  // namespace gjj

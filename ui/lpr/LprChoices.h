// The choices of an LPR loan: which LPR it follows, the day it reprices on and how often, each
// list item (or button) carrying the value it stands for, in one order with one wording wherever
// an LPR is asked for. The spread is typed in each window's own field, read by its own rules.
#pragma once

#include <QObject>
#include <cstdint>

#include "gjj/plan/PlanTypes.h"

class QComboBox;
class QRadioButton;
class QWidget;

namespace gjj {

// A list of the repricing cycles ("12 个月", "6 个月", "3 个月"), and the cycle it shows.
QComboBox* MakeCycleBox(QWidget* parent);
int CycleOf(const QComboBox& box);
void ShowCycle(QComboBox& box, int months);

class LprChoices : public QObject {
  Q_OBJECT
 public:
  // How the repricing day is asked: a list, or a pair of buttons beside each other.
  enum class RepriceAs { kList, kButtons };
  // The controls are children of `parent`, for its layout to place; a window whose loans keep
  // the usual cycle is offered no cycle list (`cycle` false).
  LprChoices(QWidget* parent, RepriceAs reprice_as, bool cycle);

  QComboBox* TenorBox() const { return tenor_; }
  // nullptr when the day is asked by buttons.
  QComboBox* RepriceBox() const { return reprice_box_; }
  // The button of `reprice`; nullptr when the day is asked by a list.
  QRadioButton* RepriceButton(plan::Reprice reprice) const;
  // nullptr without a cycle list.
  QComboBox* CycleBox() const { return cycle_; }

  plan::LprTenor Tenor() const;
  plan::Reprice Reprice() const;
  // The cycle chosen; the usual 12 months without a cycle list.
  int CycleMonths() const;
  // The choices with `spread_e4` over the LPR.
  plan::LprRate Rate(std::int64_t spread_e4) const;
  // Shows the tenor, day and cycle of `rate` (not its spread), without emitting chosen().
  void Show(const plan::LprRate& rate);

 signals:
  // The user chose a tenor, a day or a cycle (a list item activated, a button clicked).
  void chosen();

 private:
  QComboBox* tenor_ = nullptr;
  QComboBox* reprice_box_ = nullptr;
  QRadioButton* reprice_buttons_[2]{};  // in the order of plan::kRepriceCaptions
  QComboBox* cycle_ = nullptr;
};

}  // namespace gjj

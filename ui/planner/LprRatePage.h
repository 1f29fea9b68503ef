// The part editor's page for an LPR rate: tenor, spread in basis points, repricing day and cycle.
#pragma once

#include <QWidget>
#include <optional>

#include "gjj/plan/PlanTypes.h"

class QComboBox;
class QRadioButton;

namespace gjj {

class DecimalField;
class LprChoices;

class LprRatePage : public QWidget {
 public:
  explicit LprRatePage(QWidget* parent = nullptr);

  LprChoices* Choices() const { return lpr_; }
  QComboBox* Tenor() const { return tenor_; }
  DecimalField* Spread() const { return spread_; }
  QRadioButton* RepriceJanuary() const { return reprice_january_; }
  QRadioButton* RepriceAnniversary() const { return reprice_anniversary_; }
  QComboBox* Cycle() const { return cycle_; }
  // The rate the page reads as; nullopt while the spread is no number in range.
  std::optional<plan::RateModel> Typed() const;
  // Shows `lpr`; a spread typed that the plan did not take stays when `keep_spread`.
  void Show(const plan::LprRate& lpr, bool keep_spread);

 private:
  LprChoices* lpr_;
  QComboBox* tenor_;  // 5 年期, 1 年期
  DecimalField* spread_;
  QRadioButton* reprice_january_;
  QRadioButton* reprice_anniversary_;
  QComboBox* cycle_;  // 12, 6, 3 个月
};

}  // namespace gjj

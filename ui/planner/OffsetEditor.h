// How the accounts pay the loan: not at all, 月冲 (on each due date, part of the payment) or 年冲
// (once a year in chosen months, a prepayment). Each change is one edit of the document; the
// kind not chosen keeps what its fields show, but none of it is in the plan.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TypingRun.h"
#include "gjj/plan/PlanTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace gjj {

class DateField;
class MoneyField;

class OffsetEditor : public QWidget {
  Q_OBJECT
 public:
  explicit OffsetEditor(TypingRun& runs, QWidget* parent = nullptr);

  void Load(const plan::Plan& plan);
  // The checks' messages by the keys after "offset" ({"monthly", "amount"}, ...); an empty list
  // clears them.
  void ShowErrors(const std::vector<std::pair<std::vector<std::string>, QString>>& errors);
  bool HasInputErrors() const;
  void ForgetTyped();

  // In the order of the kind list.
  enum Kind { kNone, kMonthly, kYearly };

 signals:
  void inputErrorsChanged();

 private:
  // The page's fields as an offset; a text that is no value gives way to the plan's, else to
  // the default.
  plan::MonthlyOffset ShownMonthly() const;
  plan::YearlyOffset ShownYearly() const;
  // The plan's offset becomes what the chosen kind's fields show: one edit named `text`, merged
  // with the next of the same `key`.
  void Apply(const QString& text, const QString& key);
  void KindChosen();
  // The `from` of a page: its check box and date.
  void FromEdited(QCheckBox* set, DateField* from, FieldMessage& message, const char* key);

  TypingRun& runs_;
  QComboBox* kind_ = nullptr;  // 不冲还, 月冲, 年冲
  QWidget* monthly_page_ = nullptr;
  QWidget* yearly_page_ = nullptr;
  QComboBox* mode_ = nullptr;
  MoneyField* amount_ = nullptr;
  QComboBox* monthly_parts_ = nullptr;
  QCheckBox* monthly_from_set_ = nullptr;
  DateField* monthly_from_ = nullptr;
  std::array<QCheckBox*, 12> months_{};
  QCheckBox* installment_first_ = nullptr;
  QComboBox* strategy_ = nullptr;
  MoneyField* min_ = nullptr;
  QComboBox* yearly_parts_ = nullptr;
  QCheckBox* yearly_from_set_ = nullptr;
  DateField* yearly_from_ = nullptr;
  FieldMessage amount_msg_, monthly_from_msg_, months_msg_, min_msg_, yearly_from_msg_;
  QLabel* offset_msg_ = nullptr;  // anything else of the offset
};

}  // namespace gjj

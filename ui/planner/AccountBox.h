// The fields of one provident-fund account of a plan: whose it is, from which day, its balance,
// its deposits and what the centre keeps. Each change is one edit of the document; a typed text
// that is no value says so under its field, and the plan's checks say there what they refuse.
#pragma once

#include <QGroupBox>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TypingRun.h"
#include "gjj/plan/PlanTypes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace gjj {

class DateField;
class DecimalField;
class MoneyField;
class WholeNumberField;

class AccountBox : public QGroupBox {
  Q_OBJECT
 public:
  // Account `index` (0: the borrower's) of the document `runs` edits.
  AccountBox(TypingRun& runs, int index, QWidget* parent = nullptr);

  // Shows the account as the plan has it, leaving text that already says the same alone;
  // `alone` when it is the plan's only account (it may then be removed).
  void Load(const plan::Plan& plan, bool alone);
  // The checks' messages, by the account's key ("balance", "on", ...); an empty list clears them.
  void ShowErrors(const std::vector<std::pair<std::string, QString>>& errors);
  bool HasInputErrors() const;
  // Drops typed texts the plan never took, with their messages: another plan is shown.
  void ForgetTyped();

 signals:
  void inputErrorsChanged();

 private:
  // A typed value for the account's `key`: the value, or the run's start when the text is none.
  template <class T>
  void Typed(FieldMessage& message, const char* key, T plan::Account::*member,
             std::optional<T> value, const QString& problem);
  void Change(const QString& key, const std::function<void(plan::Account&)>& change);
  void OnEdited(bool typing);

  TypingRun& runs_;
  int index_;
  QLineEdit* who_ = nullptr;
  QCheckBox* on_set_ = nullptr;
  DateField* on_ = nullptr;
  MoneyField* balance_ = nullptr;
  MoneyField* base_ = nullptr;
  DecimalField* personal_ = nullptr;
  DecimalField* employer_ = nullptr;
  WholeNumberField* deposit_day_ = nullptr;
  DecimalField* growth_ = nullptr;
  MoneyField* reserve_ = nullptr;
  QComboBox* rounding_ = nullptr;
  QToolButton* remove_ = nullptr;
  // The message line of each field, in the order of kAccountKeys.
  std::array<FieldMessage, 10> messages_;
  FieldMessage& who_msg_ = messages_[0];
  FieldMessage& on_msg_ = messages_[1];
  FieldMessage& balance_msg_ = messages_[2];
  FieldMessage& base_msg_ = messages_[3];
  FieldMessage& personal_msg_ = messages_[4];
  FieldMessage& employer_msg_ = messages_[5];
  FieldMessage& day_msg_ = messages_[6];
  FieldMessage& growth_msg_ = messages_[7];
  FieldMessage& reserve_msg_ = messages_[8];
  FieldMessage& rounding_msg_ = messages_[9];
  QLabel* account_msg_ = nullptr;  // anything else of the account
};

// An amount in 元 that may be 0; the checks judge its range.
MoneyField* MakeYuanField(QWidget* parent);

}  // namespace gjj

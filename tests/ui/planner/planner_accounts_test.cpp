// The 公积金账户 section: accounts and the offset typed in the window make the plan a file with
// the same keys would, a refused value shows the checks' words at its field and loses nothing,
// account edits undo and redo, and only the chosen offset kind is in the plan.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUndoStack>
#include <nlohmann/json.hpp>

#include "AccountBox.h"
#include "AccountEditor.h"
#include "OffsetEditor.h"
#include "WindowWording.h"
#include "gjj/planfile/PlanChecks.h"
#include "gjj/planfile/PlanFile.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

// Typed as from the keyboard, replacing what the field held.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  SendKey(edit, Qt::Key_Delete);
  for (const QChar ch : text) {
    int key = Qt::Key_Period;
    if (ch.isDigit()) key = Qt::Key_0 + ch.digitValue();
    if (ch == u'-') key = Qt::Key_Minus;
    if (ch.isLetter()) key = Qt::Key_A + (ch.toLower().unicode() - u'a');
    SendKey(edit, key, Qt::NoModifier, QString(ch));
  }
}

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

QString Shown(const QLabel* label) {
  return label->isVisibleTo(label->window()) ? label->text() : QString();
}

// `plan` as a plan file with the accounts and offset given as JSON.
std::string FileWith(const plan::Plan& plan, const char* accounts, const char* offset) {
  nlohmann::ordered_json file = nlohmann::ordered_json::parse(plan::WritePlanFile(plan));
  file["version"] = 3;
  file["accounts"] = nlohmann::ordered_json::parse(accounts);
  if (offset != nullptr) file["offset"] = nlohmann::ordered_json::parse(offset);
  return file.dump(2);
}

class PlannerAccountsTest : public PlannerFixture {
 protected:
  AccountEditor* Section() const { return window_->Editor()->Accounts(); }
  QWidget* Box(int k) const { return Section()->Boxes().at(static_cast<std::size_t>(k)); }
  QLineEdit* Field(int k, const char* name) const {
    QWidget* w = Find(Box(k), name);
    if (auto* money = qobject_cast<MoneyField*>(w)) return money->Edit();
    if (auto* date = qobject_cast<DateField*>(w)) return date->Edit();
    return qobject_cast<QLineEdit*>(w);
  }
  QLineEdit* OffsetField(const char* name) const {
    QWidget* w = Find(Section(), name);
    if (auto* money = qobject_cast<MoneyField*>(w)) return money->Edit();
    if (auto* date = qobject_cast<DateField*>(w)) return date->Edit();
    return qobject_cast<QLineEdit*>(w);
  }
  void AddAccount() {
    Find<QPushButton>(Section(), "AddAccount")->click();
    QCoreApplication::processEvents();
  }
  void ChooseKind(OffsetEditor::Kind kind) {
    Choose(Find<QComboBox>(Section(), "OffsetKind"), kind);
  }
  // The plan's offset written as a file: what of it is in the plan.
  std::string OffsetInFile() const {
    const auto file = nlohmann::json::parse(plan::WritePlanFile(Plan()));
    return file.contains("offset") ? file["offset"].dump() : std::string();
  }
};

TEST_F(PlannerAccountsTest, TwoAccountsAndAYearlyOffsetMakeThePlanTheirFileDescribes) {
  SetPlan(CombinedPlan());
  EXPECT_FALSE(Box(0)->isVisible());
  EXPECT_FALSE(Find(Section(), "Offset")->isVisible());
  AddAccount();
  ASSERT_TRUE(Box(0)->isVisible());
  QLineEdit* who = Field(0, "Who");
  who->setText(QStringLiteral("张三"));
  emit who->textEdited(who->text());
  Find<QCheckBox>(Box(0), "OnSet")->click();
  Type(Field(0, "On"), QStringLiteral("2024-03-01"));
  Type(Field(0, "Balance"), QStringLiteral("50000"));
  Type(Field(0, "Base"), QStringLiteral("20000"));
  Type(Field(0, "Employer"), QStringLiteral("0.1"));
  Type(Field(0, "DepositDay"), QStringLiteral("10"));
  Type(Field(0, "Growth"), QStringLiteral("0.03"));
  Type(Field(0, "Reserve"), QStringLiteral("100"));
  Choose(Find<QComboBox>(Box(0), "Rounding"), 1);

  AddAccount();
  ASSERT_TRUE(Box(1)->isVisible());
  EXPECT_FALSE(Find<QPushButton>(Section(), "AddAccount")->isVisible());  // two at most
  Type(Field(1, "Balance"), QStringLiteral("30000.5"));
  Type(Field(1, "Base"), QStringLiteral("15000"));
  Type(Field(1, "Personal"), QStringLiteral("0.07"));
  Type(Field(1, "Employer"), QStringLiteral("0.07"));
  Type(Field(1, "DepositDay"), QStringLiteral("5"));

  ChooseKind(OffsetEditor::kYearly);
  // The first due date's month is chosen to begin with.
  EXPECT_TRUE(Find<QCheckBox>(Section(), "Month4")->isChecked());
  Find<QCheckBox>(Section(), "Month9")->click();
  Find<QCheckBox>(Section(), "InstallmentFirst")->click();
  Choose(Find<QComboBox>(Section(), "Strategy"), 1);
  Type(OffsetField("YearlyMin"), QStringLiteral("10000"));
  Choose(Find<QComboBox>(Section(), "YearlyParts"), 1);
  Find<QCheckBox>(Section(), "YearlyFromSet")->click();
  Type(OffsetField("YearlyFrom"), QStringLiteral("2025-04-01"));

  const std::string file = FileWith(CombinedPlan(), R"([
      {"who": "张三", "on": "2024-03-01", "balance": "50000", "base": "20000",
       "personal": "0.12", "employer": "0.1", "deposit_day": 10, "growth": "0.03",
       "reserve": "100", "rounding": "fen"},
      {"who": "配偶", "balance": "30000.50", "base": "15000", "personal": "0.07",
       "employer": "0.07", "deposit_day": 5, "reserve": "0", "rounding": "yuan"}])",
                                    R"({"yearly": {"months": [4, 9], "installment_first": true,
       "strategy": "lower", "min": "10000", "parts": "all", "from": "2025-04-01"}})");
  const auto read = plan::ReadPlanFile(file, rates_->Table());
  ASSERT_TRUE(std::holds_alternative<plan::Plan>(read))
      << plan::ToString(std::get<plan::FieldError>(read).path);
  EXPECT_EQ(plan::WritePlanFile(Plan()), plan::WritePlanFile(std::get<plan::Plan>(read)));
  EXPECT_EQ(Plan(), std::get<plan::Plan>(read));
  // The engine runs the accounts beside the loan.
  ASSERT_TRUE(Outcome().Ok());
  ASSERT_TRUE(Outcome().result->accounts.has_value());
  EXPECT_FALSE(window_->Editor()->HasInputErrors());

  // Saved as version 3; read back and shown, the section shows the same.
  const QString path = files_.filePath(QStringLiteral("账户.gjjplan"));
  save_paths_.push_back(path);
  ASSERT_TRUE(window_->SaveAs());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_TRUE(text.contains("\"version\": 3"));
  const auto again = plan::ReadPlanFile(text.toStdString(), rates_->Table());
  ASSERT_TRUE(std::holds_alternative<plan::Plan>(again));
  EXPECT_EQ(std::get<plan::Plan>(again), std::get<plan::Plan>(read));
  SetPlan(CombinedPlan());
  EXPECT_FALSE(Box(0)->isVisible());
  SetPlan(std::get<plan::Plan>(again));
  EXPECT_EQ(Field(0, "Who")->text(), QStringLiteral("张三"));
  EXPECT_EQ(Field(0, "On")->text(), QStringLiteral("2024-03-01"));
  EXPECT_EQ(Field(1, "Balance")->text(), QStringLiteral("30000.5"));
  EXPECT_EQ(Find<QComboBox>(Section(), "OffsetKind")->currentIndex(), OffsetEditor::kYearly);
  EXPECT_TRUE(Find<QCheckBox>(Section(), "Month9")->isChecked());
  EXPECT_EQ(OffsetField("YearlyFrom")->text(), QStringLiteral("2025-04-01"));
}

TEST_F(PlannerAccountsTest, ARefusedValueShowsTheChecksWordsAtItsFieldAndLosesNothing) {
  SetPlan(CombinedPlan());
  AddAccount();
  Type(Field(0, "Balance"), QStringLiteral("50000"));
  ChooseKind(OffsetEditor::kMonthly);
  ASSERT_TRUE(Outcome().Ok());
  struct Case {
    const char* name;
    std::function<void()> enter;
    const char* message;                          // the label under the field
    const char* path;                             // where the checks put it
    std::function<bool(const plan::Plan&)> kept;  // the plan holds what was entered
    std::function<void()> fix;
  };
  const Case cases[] = {
      {"share_over_its_cap", [&] { Type(Field(0, "Personal"), QStringLiteral("0.13")); },
       "PersonalMessage", "accounts[0].personal",
       [](const plan::Plan& p) { return p.accounts[0].personal_e4 == 1300; },
       [&] { Type(Field(0, "Personal"), QStringLiteral("0.12")); }},
      {"deposit_day_past_31", [&] { Type(Field(0, "DepositDay"), QStringLiteral("32")); },
       "DepositDayMessage", "accounts[0].deposit_day",
       [](const plan::Plan& p) { return p.accounts[0].deposit_day == 32; },
       [&] { Type(Field(0, "DepositDay"), QStringLiteral("31")); }},
      {"growth_over_one", [&] { Type(Field(0, "Growth"), QStringLiteral("1.5")); }, "GrowthMessage",
       "accounts[0].growth", [](const plan::Plan& p) { return p.accounts[0].growth_e4 == 15000; },
       [&] { Type(Field(0, "Growth"), QStringLiteral("0")); }},
      {"no_deposit_rate_before_2016",
       [&] {
         Find<QCheckBox>(Box(0), "OnSet")->click();
         Type(Field(0, "On"), QStringLiteral("2015-12-31"));
       },
       "OnMessage", "accounts[0].on",
       [](const plan::Plan& p) { return p.accounts[0].on == Day("2015-12-31"); },
       [&] { Find<QCheckBox>(Box(0), "OnSet")->click(); }},
      {"empty_name",
       [&] {
         Field(0, "Who")->clear();
         emit Field(0, "Who")->textEdited({});
       },
       "WhoMessage", "accounts[0].who",
       [](const plan::Plan& p) { return p.accounts[0].who.empty(); },
       [&] {
         Field(0, "Who")->setText(QStringLiteral("借款人"));
         emit Field(0, "Who")->textEdited(Field(0, "Who")->text());
       }},
      {"fixed_amount_of_zero",
       [&] {
         Choose(Find<QComboBox>(Section(), "MonthlyMode"), 2);
         Type(OffsetField("MonthlyAmount"), QStringLiteral("0"));
       },
       "MonthlyAmountMessage", "offset.monthly.amount",
       [](const plan::Plan& p) {
         const auto& m = std::get<plan::MonthlyOffset>(*p.offset);
         return m.mode == plan::MonthlyMode::Fixed && m.amount == 0;
       },
       [&] { Type(OffsetField("MonthlyAmount"), QStringLiteral("1500")); }},
      {"a_yearly_offset_in_no_month",
       [&] {
         ChooseKind(OffsetEditor::kYearly);
         Find<QCheckBox>(Section(), "Month4")->click();  // the one chosen to begin with
       },
       "YearlyMonthsMessage", "offset.yearly.months",
       [](const plan::Plan& p) { return std::get<plan::YearlyOffset>(*p.offset).months.empty(); },
       [&] { Find<QCheckBox>(Section(), "Month9")->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plan::Plan before = Plan();
    c.enter();
    ASSERT_FALSE(Outcome().Ok());
    EXPECT_TRUE(c.kept(Plan()));
    // The checks' first error is at the field's path, and its words are what the field says.
    std::vector<plan::FieldError> errors = plan::CheckPlanFields(Plan());
    if (errors.empty()) errors = plan::CrossCheckPlan(Plan(), rates_->Table());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(plan::ToString(errors.front().path), c.path);
    EXPECT_EQ(Shown(Find<QLabel>(Section(), c.message)), WindowWording(errors.front()));
    // Nothing else of the plan changed.
    plan::Plan rest = Plan();
    rest.accounts = before.accounts;
    rest.offset = before.offset;
    EXPECT_EQ(rest, before);
    EXPECT_EQ(Plan().accounts[0].balance, 5'000'000);
    c.fix();
    EXPECT_TRUE(Outcome().Ok()) << c.name;
    EXPECT_EQ(Shown(Find<QLabel>(Section(), c.message)), QString());
  }

  // A text that is no number says so at its field and keeps the value the plan had; the results
  // wait until it is one.
  Type(Field(0, "Base"), QStringLiteral("8000"));
  Type(Field(0, "Base"), QStringLiteral("8000x"));
  EXPECT_EQ(Plan().accounts[0].base, 0);  // from before the text was begun
  EXPECT_EQ(Field(0, "Base")->text(), QStringLiteral("8000x"));
  EXPECT_FALSE(Shown(Find<QLabel>(Box(0), "BaseMessage")).isEmpty());
  EXPECT_TRUE(window_->Editor()->HasInputErrors());
  Type(Field(0, "Base"), QStringLiteral("8000"));
  EXPECT_EQ(Plan().accounts[0].base, 800'000);
  EXPECT_FALSE(window_->Editor()->HasInputErrors());
}

TEST_F(PlannerAccountsTest, AccountEditsUndoAndRedoAsOneStepEach) {
  SetPlan(CombinedPlan());
  QUndoStack* undo = window_->Current().UndoStack();
  AddAccount();
  const int after_add = undo->index();
  Type(Field(0, "Balance"), QStringLiteral("65432.1"));  // one step for the whole text
  EXPECT_EQ(undo->index(), after_add + 1);
  EXPECT_EQ(Plan().accounts[0].balance, 6'543'210);
  Field(0, "Balance")->clearFocus();  // leaving the field ends the step
  AddAccount();
  Choose(Find<QComboBox>(Box(1), "Rounding"), 1);

  undo->undo();
  EXPECT_EQ(Plan().accounts[1].rounding, plan::DepositRounding::Yuan);
  undo->undo();
  EXPECT_EQ(Plan().accounts.size(), 1u);
  EXPECT_FALSE(Box(1)->isVisible());
  undo->undo();
  EXPECT_EQ(Plan().accounts[0].balance, 0);
  EXPECT_EQ(Field(0, "Balance")->text(), QStringLiteral("0"));
  undo->undo();
  EXPECT_TRUE(Plan().accounts.empty());
  EXPECT_EQ(Plan(), CombinedPlan());

  for (int k = 0; k < 4; ++k) undo->redo();
  EXPECT_EQ(Plan().accounts.size(), 2u);
  EXPECT_EQ(Plan().accounts[0].balance, 6'543'210);
  EXPECT_EQ(Field(0, "Balance")->text(), QStringLiteral("65432.1"));
  EXPECT_EQ(Find<QComboBox>(Box(1), "Rounding")->currentIndex(), 1);

  // Removing the only account takes the offset with it, as one step.
  Find<QToolButton>(Box(1), "RemoveAccount")->click();
  ChooseKind(OffsetEditor::kMonthly);
  ASSERT_TRUE(Plan().offset.has_value());
  Find<QToolButton>(Box(0), "RemoveAccount")->click();
  EXPECT_TRUE(Plan().accounts.empty());
  EXPECT_FALSE(Plan().offset.has_value());
  EXPECT_TRUE(Outcome().Ok());
  undo->undo();
  EXPECT_EQ(Plan().accounts.size(), 1u);
  EXPECT_TRUE(Plan().offset.has_value());
}

TEST_F(PlannerAccountsTest, OnlyTheChosenOffsetKindIsInThePlan) {
  SetPlan(CombinedPlan());
  AddAccount();
  ChooseKind(OffsetEditor::kYearly);
  Find<QCheckBox>(Section(), "Month9")->click();
  Type(OffsetField("YearlyMin"), QStringLiteral("5000"));
  const plan::YearlyOffset yearly = std::get<plan::YearlyOffset>(*Plan().offset);
  EXPECT_EQ(yearly.months, (std::vector<int>{4, 9}));

  ChooseKind(OffsetEditor::kMonthly);
  EXPECT_EQ(Plan().offset, std::optional<plan::Offset>(plan::MonthlyOffset{}));
  EXPECT_EQ(OffsetInFile(), R"({"monthly":{"mode":"partial","parts":"provident"}})");
  EXPECT_FALSE(Find(Section(), "YearlyMonths")->isVisible());
  // A fixed amount is the fixed mode's alone.
  Choose(Find<QComboBox>(Section(), "MonthlyMode"), 2);
  Type(OffsetField("MonthlyAmount"), QStringLiteral("1500"));
  EXPECT_EQ(std::get<plan::MonthlyOffset>(*Plan().offset).amount, 150'000);
  Choose(Find<QComboBox>(Section(), "MonthlyMode"), 3);
  EXPECT_EQ(std::get<plan::MonthlyOffset>(*Plan().offset).amount, 0);
  EXPECT_EQ(OffsetInFile(), R"({"monthly":{"mode":"reimburse","parts":"provident"}})");
  EXPECT_FALSE(OffsetField("MonthlyAmount")->isEnabled());

  // Back to 年冲: what its fields show comes back, and none of the monthly values goes with it.
  ChooseKind(OffsetEditor::kYearly);
  EXPECT_EQ(Plan().offset, std::optional<plan::Offset>(yearly));
  ChooseKind(OffsetEditor::kNone);
  EXPECT_FALSE(Plan().offset.has_value());
  EXPECT_EQ(OffsetInFile(), "");
  EXPECT_TRUE(Outcome().Ok());
}

}  // namespace
}  // namespace gjj::ui_test

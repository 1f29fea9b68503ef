// 能贷多少 in the planner window with a small quota table of the test's own, and the part
// editor's 月供 → 金额 / 月供 → 期限.
#include <QAction>
#include <QTextBrowser>
#include <functional>
#include <variant>

#include "AffordDialog.h"
#include "gjj/afford/Afford.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanSolvers.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

const char* kQuota = R"({"format": "gjj-quota", "version": 1,
  "national": {"unit": "1000", "dti": "0.50", "debt_ratio": "0.55", "max_months": 360,
    "maturity_after_retirement_years": 5,
    "dp_commercial": {"first": "0.15", "second": "0.25"},
    "dp_provident": {"first": "0.20", "second": "0.30"},
    "deed_tax": [{"home": "first", "max_area": null, "rate": "0.01"},
                 {"home": "second", "max_area": null, "rate": "0.02"}],
    "sources": []},
  "cities": [{"name": "甲", "rules": [{"effective": "2024-01-01",
      "cap": {"single": {"first": "600000", "second": "500000"}, "family": {"first": "1100000", "second": "900000"}},
      "bonuses": [{"tag": "multi_child", "percent": "0.50"}], "stacking": "additive", "ceiling": "1.10",
      "multiple": "16", "coefficients": [[0, "1"]],
      "capacity": {"basis": "base", "ratio": "0.40", "form": "annuity"},
      "sources": [{"field": "cap", "url": "https://example.org/cap", "title": "甲市上限通知", "published": "2023-12-20"}]}]}]})";

// The household the test types, as its file says it.
const char* kHousehold = R"({"format": "gjj-household", "version": 1, "city": "甲", "home": "first",
  "borrowers": [{"birth": "1990-05", "category": "male", "income": "30000", "base": "20000",
                 "balance": "100000", "contribution_months": 60}],
  "debts": "0", "cash": "500000",
  "loan": {"start": "2024-06-20", "method": "installment", "provident": "first",
           "commercial": {"lpr": "5y", "spread_bp": 0, "reprice": "january"}}})";

class PlannerAfford : public PlannerFixture {
 protected:
  void SetUp() override {
    PlannerFixture::SetUp();
    quota_path_ = WriteFile(QStringLiteral("quota.json"), kQuota);
    window_->SetQuotaLayers({{quota_path_.toStdString(), false, LayerKind::kGiven}});
  }

  // Opens 能贷多少 from the menu and types the household above.
  AffordDialog* OpenAndType() {
    Find<QAction>("AffordAction")->trigger();
    auto* dialog = Find<AffordDialog>("AffordDialog");
    Find<QComboBox>(dialog, "City")->setCurrentText(QStringLiteral("甲"));
    Find<QLineEdit>(dialog, "Birth1")->setText(QStringLiteral("1990-05"));
    Find<QLineEdit>(dialog, "Income1")->setText(QStringLiteral("30000"));
    Find<QLineEdit>(dialog, "Base1")->setText(QStringLiteral("20000"));
    Find<QLineEdit>(dialog, "Balance1")->setText(QStringLiteral("100000"));
    Find<QLineEdit>(dialog, "ContributionMonths1")->setText(QStringLiteral("60"));
    Find<QLineEdit>(dialog, "Cash")->setText(QStringLiteral("500000"));
    Find<QLineEdit>(dialog, "Start")->setText(QStringLiteral("2024-06-20"));
    return dialog;
  }

  afford::Answer Expected(afford::Household& household) {
    auto table = afford::ReadQuotaFile(kQuota);
    household = std::get<afford::Household>(afford::ReadHouseholdFile(kHousehold));
    table_ = std::get<afford::QuotaTable>(table);
    auto answer = afford::Afford(household, table_, rates_->Table());
    EXPECT_TRUE(std::holds_alternative<afford::Answer>(answer));
    return std::get<afford::Answer>(answer);
  }

  QString quota_path_;
  afford::QuotaTable table_;
};

TEST_F(PlannerAfford, ShowsTheLimitsTheBindingOneAndItsSource) {
  AffordDialog* dialog = OpenAndType();
  // The city's bonuses are offered as it is chosen.
  Find<QCheckBox>(dialog, "Bonus_multi_child");
  Find<QPushButton>(dialog, "Compute")->click();
  const QString shown = Find<QTextBrowser>(dialog, "AffordResult")->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("公积金可贷额度：600,000.00 元")))
      << shown.toStdString();
  // The cap binds, with its source; the balance limit (100,000 × 16) does not.
  EXPECT_TRUE(shown.contains(QStringLiteral("受限于：城市上限"))) << shown.toStdString();
  EXPECT_TRUE(
      shown.contains(QRegularExpression(QStringLiteral("城市上限\\s*600,000.00 元\\s*← 最低"))))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("1,600,000.00 元\\s*[^←\\s]"))))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("甲市上限通知（发布于 2023-12-20）")));
  EXPECT_TRUE(shown.contains(QStringLiteral("估算，不是审批结果")));
  EXPECT_TRUE(shown.contains(QStringLiteral("2024-01-01 起施行")));
  EXPECT_TRUE(Find<QPushButton>(dialog, "MakePlan")->isEnabled());
}

TEST_F(PlannerAfford, ABadFieldIsSaidAtThatFieldAndNothingIsComputed) {
  struct Case {
    const char* field;
    const char* text;
  };
  // The first two the household's reader rejects, the last one the check against the table.
  const Case cases[] = {{"Income1", "三万"}, {"Start", "2024-02-30"}, {"LoanMonths", "400"}};
  AffordDialog* dialog = OpenAndType();
  for (const Case& c : cases) {
    auto* field = Find<QLineEdit>(dialog, c.field);
    const QString before = field->text();
    field->setText(QString::fromUtf8(c.text));
    Find<QPushButton>(dialog, "Compute")->click();
    auto* message = Find<QLabel>(dialog, (std::string(c.field) + "Message").c_str());
    EXPECT_FALSE(message->isHidden()) << c.field;
    EXPECT_FALSE(message->text().isEmpty()) << c.field;
    EXPECT_TRUE(Find<QTextBrowser>(dialog, "AffordResult")->toPlainText().isEmpty()) << c.field;
    EXPECT_FALSE(Find<QPushButton>(dialog, "MakePlan")->isEnabled()) << c.field;
    field->setText(before);
  }
  Find<QPushButton>(dialog, "Compute")->click();
  EXPECT_TRUE(Find<QLabel>(dialog, "Income1Message")->isHidden());
}

TEST_F(PlannerAfford, MakePlanOpensTheAnswersPlanAsAScenario) {
  SetPlan(CombinedPlan());  // a plan of the user's, kept
  AffordDialog* dialog = OpenAndType();
  Find<QPushButton>(dialog, "Compute")->click();
  Find<QPushButton>(dialog, "MakePlan")->click();
  ASSERT_EQ(window_->ScenarioCount(), 2);
  EXPECT_EQ(window_->CurrentScenario(), 1);
  afford::Household household;
  const afford::Answer answer = Expected(household);
  const plan::Plan expected = afford::AnswerPlan(household, answer);
  ASSERT_EQ(expected.parts.size(), 2u);
  // Made as every new plan is (新建, the calculator's way in): interest by days, as the bank's
  // bill counts it; with the borrower's account as typed, its deposit shares left to the user.
  plan::Plan made = plan::defaults::NewPlan(household.start, expected.parts, "能贷多少");
  ASSERT_EQ(expected.accounts.size(), 1u);
  EXPECT_EQ(expected.accounts[0].balance, 10'000'000);
  EXPECT_EQ(expected.accounts[0].base, 2'000'000);
  made.accounts = expected.accounts;
  EXPECT_EQ(Plan(), made);
  EXPECT_EQ(Plan().accrual, plan::Accrual::Bank);
  EXPECT_EQ(window_->Document(0).Plan().parts, CombinedPlan().parts);
  // The plan runs with its account, and the results say that it deposits nothing until the shares
  // are entered.
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_TRUE(Find<QLabel>("DepositsNote")->isVisibleTo(window_));
  window_->Current().Edit(QStringLiteral("shares"), {}, [](plan::Plan& p) {
    p.accounts[0].personal_e4 = p.accounts[0].employer_e4 = 1200;
  });
  EXPECT_FALSE(Find<QLabel>("DepositsNote")->isVisibleTo(window_));
}

// The plan offered is the answer to the fields as they are: an edit after 计算 (typed, chosen or
// ticked) waits for the next 计算.
TEST_F(PlannerAfford, AnEditAfterComputingWaitsForTheNextComputation) {
  AffordDialog* dialog = OpenAndType();
  auto* make_plan = Find<QPushButton>(dialog, "MakePlan");
  const std::function<void()> edits[] = {
      [&] {
        SendKey(Find<QLineEdit>(dialog, "Cash"), Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
      },
      [&] { Find<QCheckBox>(dialog, "Bonus_multi_child")->toggle(); },
  };
  for (const auto& edit : edits) {
    Find<QPushButton>(dialog, "Compute")->click();
    ASSERT_TRUE(make_plan->isEnabled());
    edit();
    EXPECT_FALSE(make_plan->isEnabled());
  }
}

TEST_F(PlannerAfford, BudgetSetsAmountOrMonthsAsOneUndoStep) {
  SetPlan(CombinedPlan());
  const plan::Plan before = Plan();
  const plan::Part& part = before.parts[1];
  const plan::Fen budget = 800'000;  // 8,000 元
  const auto rate = plan::FirstRate(part.rate, part.months, before.start, rates_->Table());
  ASSERT_TRUE(rate);

  budgets_.push_back(budget);
  Find<QAction>(PartEditorAt(1), "SolveAmount")->trigger();
  const plan::Fen amount = Plan().parts[1].amount;
  EXPECT_EQ(amount, plan::SolveAmount(budget, part.months, part.method, *rate));
  EXPECT_LE(plan::FirstPayment(amount, part.months, part.method, *rate), budget);
  EXPECT_GT(plan::FirstPayment(amount + plan::kDefaultAmountStep, part.months, part.method, *rate),
            budget);
  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan(), before);

  budgets_.push_back(budget);
  Find<QAction>(PartEditorAt(1), "SolveMonths")->trigger();
  const auto term = plan::SolveMonths(part.amount, budget, part.method, [&](int m) {
    return *plan::FirstRate(part.rate, m, before.start, rates_->Table());
  });
  ASSERT_TRUE(term);
  EXPECT_EQ(Plan().parts[1].months, term->months);
  EXPECT_NE(term->months, part.months);
  EXPECT_EQ(Plan().parts[1].amount, part.amount);
  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan(), before);

  // No term carries 1,400,000 元 on 100 元 a month: said, and the plan stays.
  budgets_.push_back(10'000);
  Find<QAction>(PartEditorAt(1), "SolveMonths")->trigger();
  EXPECT_EQ(Plan(), before);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("没有月供")));
}

}  // namespace
}  // namespace gjj::ui_test

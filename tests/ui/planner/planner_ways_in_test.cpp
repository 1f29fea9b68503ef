// The ways into the planner: the calculator schedule's menu seeds a plan from the calculator's
// inputs, and a plan made from those inputs is the one the calculator would compute.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "CalculatorSeed.h"
#include "PlanResultsView.h"
#include "ScheduleActions.h"
#include "ScheduleView.h"
#include "UFrmGjj.h"
#include "UFrmMain.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

TEST(CalculatorSeedTest, TheCalculatorsInputsBecomeOnePart) {
  struct Case {
    const char* name;
    CalculatorInputs inputs;
    plan::Fen amount;
    int months;
    std::int64_t rate_e4;
    plan::Method method;
  };
  const Case cases[] = {
      {"typical", {"60", "240", "3.25", false}, 60'000'000, 240, 32500, plan::Method::Installment},
      {"fractions",
       {" 12.345678 ", "7", "4.9875", true},
       12'345'678,
       7,
       49875,
       plan::Method::Principal},
      // Not numbers the plan can hold: left at 0, so the planner marks them.
      {"bad_fields", {"abc", "", "3.12345", false}, 0, 0, 0, plan::Method::Installment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plan::Plan p = PlanFromCalculator(c.inputs, Day("2025-06-30"));
    EXPECT_EQ(p.start, Day("2025-06-30"));
    EXPECT_FALSE(p.first_due.has_value());
    EXPECT_EQ(p.accrual, plan::Accrual::Bank);  // as a new plan: the bank's bill
    ASSERT_EQ(p.parts.size(), 1u);
    EXPECT_EQ(p.parts[0].amount, c.amount);
    EXPECT_EQ(p.parts[0].months, c.months);
    EXPECT_EQ(std::get<plan::FixedRate>(p.parts[0].rate).annual, plan::Rate{c.rate_e4});
    EXPECT_EQ(p.parts[0].method, c.method);
    EXPECT_TRUE(p.events.empty());
  }
}

class PlannerWaysInTest : public PlannerFixture {
 protected:
  void SetUp() override {
    TFrmMain::SetUpdateStarter([] {});
    PlannerFixture::SetUp();
  }
  void TearDown() override {
    PlannerFixture::TearDown();
    TFrmMain::SetUpdateStarter({});
  }
};

TEST_F(PlannerWaysInTest, TheSchedulesMenuOpensThePlannerWithTheCalculatorsInputs) {
  TFrmMain main_window;
  main_window.show();
  TFrmGjj& calculator = *main_window.Calculator();
  calculator.TxtLoan->setText(QStringLiteral("80"));
  calculator.TxtMonths->setText(QStringLiteral("180"));
  calculator.TxtRate->setText(QStringLiteral("3.1"));
  calculator.RBtnBenJin->setChecked(true);
  calculator.BtnCalcClick();

  // The menu offers it last, after the schedule's own actions.
  auto* actions = calculator.findChild<ScheduleActions*>(QStringLiteral("ScheduleActions"));
  ASSERT_NE(actions, nullptr);
  const std::unique_ptr<QMenu> menu(actions->MakeMenu(&calculator));
  QAction* to_planner = menu->actions().back();
  EXPECT_EQ(to_planner->text(), QStringLiteral("在贷款方案中打开…"));

  today_ = QDate(2025, 7, 1);
  to_planner->trigger();
  PlannerWindow* planner = main_window.Planner();
  ASSERT_NE(planner, nullptr);
  EXPECT_TRUE(planner->isVisible());
  const plan::Plan& p = planner->Current().Plan();
  ASSERT_EQ(p.parts.size(), 1u);
  EXPECT_EQ(p.parts[0].amount, 80'000'000);
  EXPECT_EQ(p.parts[0].months, 180);
  EXPECT_EQ(std::get<plan::FixedRate>(p.parts[0].rate).annual, plan::Rate{31000});
  EXPECT_EQ(p.parts[0].method, plan::Method::Principal);
  EXPECT_EQ(p.start, Day("2025-07-01"));

  // Same loan, same first payment: interest on 800,000 at 3.1 % plus 1/180 of it.
  ASSERT_TRUE(planner->Outcome(0).Ok());
  EXPECT_EQ(planner->Outcome(0).result->rows[0].payment, 206'667 + 444'444);
  EXPECT_EQ(planner->findChild<ScheduleView*>(QStringLiteral("PlanRows"))->SourceRowCount(), 180);

  // Again from the calculator: the plan before is in no file, so it is kept and the new one goes
  // into a scenario of its own.
  EXPECT_TRUE(planner->Current().IsDirty());
  calculator.TxtLoan->setText(QStringLiteral("90"));
  to_planner->trigger();
  EXPECT_EQ(main_window.Planner(), planner);
  EXPECT_EQ(planner->ScenarioCount(), 2);
  EXPECT_EQ(planner->Current().Plan().parts[0].amount, 90'000'000);
  EXPECT_EQ(planner->Document(0).Plan().parts[0].amount, 80'000'000);

  // Closing the calculator asks the planner first; staying keeps both open.
  save_choices_.push_back(SaveChoice::kCancel);
  EXPECT_FALSE(main_window.close());
  EXPECT_TRUE(planner->isVisible());
  for (int i = 0; i < planner->ScenarioCount(); ++i) planner->Document(i).UndoStack()->setClean();
  delete planner;
}

TEST_F(PlannerWaysInTest, TheEntryIsOfferedOnlyForInputsAPlanHoldsAndSaysWhyNot) {
  TFrmMain main_window;
  main_window.show();
  TFrmGjj& calculator = *main_window.Calculator();
  QAction* to_planner = main_window.OpenInPlannerAction();
  ASSERT_NE(to_planner, nullptr);
  struct Case {
    const char* loan;
    const char* months;
    const char* rate;
    const char* why;  // in the tooltip; null: enabled
  };
  const Case cases[] = {
      {"80", "180", "3.1", nullptr},
      {"80", "1200", "0", nullptr},
      {"80", "1201", "3.1", "贷款方案的期限最长 1200 个月（100 年），这里是 1201 个月"},
      {"80", "2147483647", "3.1", "这里是 2147483647 个月"},
      {"80", "0", "3.1", "贷款期限须为 1 至 1200 的整数"},
      {"80", "12.5", "3.1", "贷款期限须为"},
      {"", "240", "3.1", "贷款金额须为大于 0 的数"},
      {"abc", "240", "3.1", "贷款金额"},
      {"0", "240", "3.1", "贷款金额"},
      {"80", "240", "x", "贷款利率须为 0 至 100"},
      {"80", "240", "100.5", "贷款利率"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loan) + " " + c.months + " " + c.rate);
    calculator.TxtLoan->setText(QString::fromUtf8(c.loan));
    calculator.TxtMonths->setText(QString::fromUtf8(c.months));
    calculator.TxtRate->setText(QString::fromUtf8(c.rate));
    EXPECT_EQ(to_planner->isEnabled(), c.why == nullptr);
    if (c.why != nullptr) {
      EXPECT_TRUE(to_planner->toolTip().contains(QString::fromUtf8(c.why)))
          << to_planner->toolTip().toStdString();
      to_planner->trigger();
      EXPECT_EQ(main_window.Planner(), nullptr);
    }
  }

  // The term list writes the months field: a choice of it counts like typing.
  calculator.TxtLoan->setText(QStringLiteral("80"));
  calculator.TxtRate->setText(QStringLiteral("3.1"));
  calculator.TxtMonths->setText(QStringLiteral("9999"));
  ASSERT_FALSE(to_planner->isEnabled());
  calculator.CmbMonths->setCurrentIndex(1);
  calculator.CmbMonthsChange();
  EXPECT_TRUE(to_planner->isEnabled()) << calculator.TxtMonths->text().toStdString();

  // The menu shows the tooltip of a disabled entry.
  auto* actions = calculator.findChild<ScheduleActions*>(QStringLiteral("ScheduleActions"));
  ASSERT_NE(actions, nullptr);
  const std::unique_ptr<QMenu> menu(actions->MakeMenu(&calculator));
  EXPECT_TRUE(menu->toolTipsVisible());
  EXPECT_EQ(menu->actions().back(), to_planner);
}

}  // namespace
}  // namespace gjj::ui_test

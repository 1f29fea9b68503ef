// Scenarios side by side: a copy of the current plan to change, its own undo history and file,
// and the comparison of the key figures with their differences to 方案 A.
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QUndoStack>

#include "PlanEditor.h"
#include "PlanResultsView.h"
#include "ScenarioComparison.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

class PlannerScenariosTest : public PlannerFixture {
 protected:
  // The comparison table's cell at the row captioned `caption`.
  QTableWidget* Table() const {
    auto* table = window_->findChild<QTableWidget*>(QStringLiteral("Comparison"));
    EXPECT_NE(table, nullptr);
    return table;
  }
  QStringList Headers() const {
    QStringList out;
    for (int c = 0; c < Table()->columnCount(); ++c)
      out << Table()->horizontalHeaderItem(c)->text();
    return out;
  }
  QString Cell(const char* caption, int column) {
    QTableWidget* table = Table();
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->verticalHeaderItem(row)->text() == QString::fromUtf8(caption))
        return table->item(row, column)->text();
    }
    ADD_FAILURE() << "no row " << caption;
    return {};
  }
};

// The scenario tabs take the room their names need: no empty box beside a single tab.
TEST_F(PlannerScenariosTest, TheTabsAreAsWideAsTheirNames) {
  QTabBar* tabs = window_->ScenarioTabs();
  for (int count = 1; count <= 3; ++count) {
    SCOPED_TRACE(count);
    if (count > 1) window_->DuplicateScenario();
    QCoreApplication::processEvents();
    // Not held wider than the tabs want by room kept for scroll buttons.
    EXPECT_LE(tabs->width(), tabs->sizeHint().width());
  }
}

TEST_F(PlannerScenariosTest, ADuplicateIsChangedAloneAndComparedWithA) {
  plan::Plan a = CombinedPlan();
  a.events.resize(1);  // one prepayment of 200,000 by a shorter term
  SetPlan(a);
  window_->DuplicateScenario();
  ASSERT_EQ(window_->ScenarioCount(), 2);
  EXPECT_EQ(window_->ScenarioTabs()->tabText(1), QStringLiteral("方案 B*"));  // in no file yet
  EXPECT_EQ(window_->CurrentScenario(), 1);
  EXPECT_EQ(Plan(), a);

  // B lowers the payment instead; A is left alone, with its own history.
  window_->Current().Edit(QStringLiteral("lower"), {}, [](plan::Plan& p) {
    std::get<plan::Prepay>(p.events[0].action).strategy = plan::Strategy::Lower;
  });
  EXPECT_EQ(window_->Document(0).Plan(), a);
  EXPECT_EQ(window_->Document(1).UndoStack()->count(), 1);
  EXPECT_EQ(window_->Document(0).UndoStack()->count(), 1);

  const plan::PlanResult& ra = *window_->Outcome(0).result;
  const plan::PlanResult& rb = *window_->Outcome(1).result;
  EXPECT_EQ(Table()->columnCount(), 3);  // A, B, B 比 A
  EXPECT_EQ(Cell("利息总额", 0), GroupedFenText(ra.total.interest));
  EXPECT_EQ(Cell("利息总额", 1), GroupedFenText(rb.total.interest));
  // Lowering the payment keeps the term, so it pays more interest than shortening it.
  ASSERT_GT(rb.total.interest, ra.total.interest);
  EXPECT_EQ(Cell("利息总额", 2), u'+' + GroupedFenText(rb.total.interest - ra.total.interest));
  EXPECT_EQ(Cell("首月月供", 2), QStringLiteral("0.00"));
  EXPECT_EQ(Cell("比不提前还款省息", 2), GroupedFenText(rb.saved_interest - ra.saved_interest));
  EXPECT_EQ(Cell("最后还款日", 1), DateQText(rb.total.last_due));

  // Switching back shows A's plan and A's results.
  window_->ScenarioTabs()->setCurrentIndex(0);
  EXPECT_EQ(window_->CurrentScenario(), 0);
  EXPECT_EQ(window_->Results()->Result(), window_->Outcome(0).result);
  EXPECT_EQ(Controls().name->text(), QStringLiteral("我的房贷"));
}

TEST_F(PlannerScenariosTest, AScenarioWithAnErrorHasNoFiguresAndShowsNoOtherResult) {
  SetPlan(CombinedPlan());
  window_->DuplicateScenario();
  window_->Current().Edit(QStringLiteral("bad"), {}, [](plan::Plan& p) { p.parts[1].months = 0; });
  EXPECT_EQ(Cell("利息总额", 1), QStringLiteral("方案有误"));
  EXPECT_EQ(Cell("利息总额", 2), QStringLiteral("—"));
  // Back to A and again to B: B shows no result at all, not A's.
  window_->SetCurrentScenario(0);
  window_->SetCurrentScenario(1);
  EXPECT_EQ(window_->Results()->Result(), nullptr);
  EXPECT_TRUE(window_->Results()->IsStale());
  EXPECT_EQ(Find<QLineEdit>("FirstPayment")->text(), QString());
}

TEST_F(PlannerScenariosTest, ClosingAScenarioAsksForItsChangesAndKeepsTheOthers) {
  SetPlan(CombinedPlan());
  window_->DuplicateScenario();
  window_->NewScenario();
  ASSERT_EQ(window_->ScenarioCount(), 3);
  window_->SetCurrentScenario(1);
  window_->Current().Edit(QStringLiteral("x"), {}, [](plan::Plan& p) { p.name = "B"; });
  save_choices_.push_back(SaveChoice::kDiscard);
  EXPECT_TRUE(window_->CloseScenario());
  ASSERT_EQ(window_->ScenarioCount(), 2);
  EXPECT_EQ(window_->ScenarioTabs()->tabText(0), QStringLiteral("方案 A*"));
  EXPECT_EQ(window_->ScenarioTabs()->tabText(1), QStringLiteral("方案 C"));
  EXPECT_EQ(window_->Document(0).Plan(), CombinedPlan());
}

// The headers name the scenarios compared: after A is closed the differences are to B, and a
// scenario past Z keeps its whole number.
TEST_F(PlannerScenariosTest, TheComparisonHeadersNameTheScenariosCompared) {
  SetPlan(CombinedPlan());
  window_->DuplicateScenario();
  window_->DuplicateScenario();
  EXPECT_EQ(Headers(), QStringList({"方案 A", "方案 B", "B 比 A", "方案 C", "C 比 A"}));

  window_->SetCurrentScenario(0);
  save_choices_.push_back(SaveChoice::kDiscard);
  ASSERT_TRUE(window_->CloseScenario());
  EXPECT_EQ(Headers(), QStringList({"方案 B", "方案 C", "C 比 B"}));
  auto* note = window_->findChild<QLabel*>(QStringLiteral("ComparisonNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().startsWith(QStringLiteral("“比 B”为与方案 B 的差额。")));
  // The figures follow the headers: C against B.
  EXPECT_EQ(Cell("利息总额", 2), QStringLiteral("0.00"));

  while (window_->ScenarioCount() < 27) window_->DuplicateScenario();
  const QStringList headers = Headers();
  EXPECT_EQ(window_->ScenarioTabs()->tabText(26), QStringLiteral("方案 28*"));
  EXPECT_EQ(headers.mid(headers.size() - 2), QStringList({"方案 28", "28 比 B"}));
  EXPECT_EQ(headers.at(headers.size() - 4), QStringLiteral("方案 27"));
  EXPECT_EQ(headers.at(headers.size() - 3), QStringLiteral("27 比 B"));
}

// With accounts the comparison adds their totals, 净支出 among them: 月冲 against 年冲 on the same
// account, and "—" for a scenario without one. Without accounts anywhere those rows are not there.
TEST_F(PlannerScenariosTest, TheAccountsTotalsAreComparedWhereAScenarioHasThem) {
  const auto captions = [this] {
    QStringList out;
    for (int row = 0; row < Table()->rowCount(); ++row)
      out << Table()->verticalHeaderItem(row)->text();
    return out;
  };
  SetPlan(CombinedPlan());
  window_->DuplicateScenario();
  EXPECT_FALSE(captions().contains(QStringLiteral("净支出")));

  plan::Account account;
  account.who = "借款人";
  account.balance = 5'000'000;
  account.base = 2'000'000;
  account.personal_e4 = account.employer_e4 = 1200;
  window_->SetCurrentScenario(0);
  window_->Current().Edit(QStringLiteral("月冲"), {}, [&](plan::Plan& p) {
    p.accounts = {account};
    p.offset = plan::MonthlyOffset{};
  });
  window_->SetCurrentScenario(1);
  window_->Current().Edit(QStringLiteral("年冲"), {}, [&](plan::Plan& p) {
    p.accounts = {account};
    p.offset = plan::YearlyOffset{
        {12}, true, plan::Strategy::Shorten, 0, plan::OffsetParts::All, std::nullopt};
  });
  window_->NewScenario();  // none
  ASSERT_EQ(window_->ScenarioCount(), 3);
  EXPECT_EQ(captions().mid(captions().size() - 4),
            QStringList({"账户利息", "自付合计", "期末账户余额", "净支出"}));
  const plan::AccountsResult& a = *window_->Outcome(0).result->accounts;
  const plan::AccountsResult& b = *window_->Outcome(1).result->accounts;
  EXPECT_EQ(Cell("净支出", 0), GroupedFenText(a.net));
  EXPECT_EQ(Cell("净支出", 1), GroupedFenText(b.net));
  ASSERT_NE(a.net, b.net);
  EXPECT_EQ(Cell("净支出", 2),
            (b.net > a.net ? QStringLiteral("+") : QString()) + GroupedFenText(b.net - a.net));
  EXPECT_EQ(Cell("账户利息", 0), GroupedFenText(a.interest));
  EXPECT_EQ(Cell("账户利息", 1), GroupedFenText(b.interest));
  EXPECT_EQ(Cell("期末账户余额", 1), GroupedFenText(b.balance));
  EXPECT_EQ(Cell("自付合计", 1), GroupedFenText(b.cash));
  // The loan's interest stands beside them: 年冲 pays the loan off sooner.
  EXPECT_LT(window_->Outcome(1).result->total.interest, window_->Outcome(0).result->total.interest);
  EXPECT_EQ(Cell("利息总额", 1), GroupedFenText(window_->Outcome(1).result->total.interest));
  for (const char* caption : {"账户利息", "自付合计", "期末账户余额", "净支出"}) {
    EXPECT_EQ(Cell(caption, 3), QStringLiteral("—")) << caption;
    EXPECT_EQ(Cell(caption, 4), QStringLiteral("—")) << caption;
  }
}

}  // namespace
}  // namespace gjj::ui_test

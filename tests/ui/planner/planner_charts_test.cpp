// The chart tab: its charts come from the module only once the tab is shown, then follow the
// plan: the balance with and without the prepayments, the payment's split, a rate curve per part
// on an axis around the rates; with provident-fund accounts, their balances and the cash paid so
// far.
#include <QChart>
#include <QChartView>
#include <QTabWidget>
#include <QValueAxis>

#include "DeferredViews.h"
#include "PlanCharts.h"
#include "PlanResultsView.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

using PlannerChartsTest = PlannerFixture;

int SeriesCount(QWidget* chart) {
  return static_cast<int>(qobject_cast<QChartView*>(chart)->chart()->series().size());
}

TEST_F(PlannerChartsTest, TheChartsAreMadeWhenShownAndFollowThePlan) {
  SetPlan(CombinedPlan());
  PlanResultsView& results = *window_->Results();
  EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("BalanceChart")), nullptr);
  results.ShowTab(PlanResultsView::kChartsTab);
  ASSERT_NE(Find("RateChart"), nullptr);
  const DeferredViews& views = *DeferredViewsOrReport();
  const plan::PlanResult& r = *Outcome().result;

  const QList<QPointF> without = views.curve(Find("BalanceChart"), 0);
  const QList<QPointF> with = views.curve(Find("BalanceChart"), 1);
  ASSERT_EQ(with.size(), static_cast<qsizetype>(r.rows.size()));
  EXPECT_DOUBLE_EQ(with.front().x(), YearPoint(r.rows.front().date));
  // Before the first prepayment the two agree; after it the plan owes less.
  ASSERT_GT(without.size(), 30);
  EXPECT_EQ(with[10], without[10]);
  EXPECT_DOUBLE_EQ(with[30].x(), without[30].x());
  EXPECT_LT(with[30].y(), without[30].y() - 150'000);
  const QList<QPointF> payment = views.curve(Find("SplitChart"), 1);
  ASSERT_EQ(payment.size(), with.size());
  EXPECT_DOUBLE_EQ(payment[20].y(), static_cast<double>(r.rows[20].payment) / 100);

  ASSERT_EQ(SeriesCount(Find("RateChart")), 2);
  const auto* rate_axis = qobject_cast<QValueAxis*>(
      qobject_cast<QChartView*>(Find("RateChart"))->chart()->axes(Qt::Vertical).value(0));
  ASSERT_NE(rate_axis, nullptr);
  EXPECT_GT(rate_axis->min(), 0.0);  // around the rates, so that a cut of 0.25 % shows
  EXPECT_LT(rate_axis->max(), 10.0);

  // A part fewer: the rate chart has a curve fewer, the others follow the new plan.
  plan::Plan one = CombinedPlan();
  one.parts.pop_back();
  one.events.clear();
  SetPlan(one);
  EXPECT_EQ(SeriesCount(Find("RateChart")), 1);
  EXPECT_EQ(views.curve(Find("BalanceChart"), 1).size(),
            static_cast<qsizetype>(Outcome().result->rows.size()));
}

// The accounts' chart is there only while the plan has accounts: a curve per account and one of
// the cash out of pocket so far, to the horizon, where their gap is 净支出.
TEST_F(PlannerChartsTest, TheAccountsChartFollowsThePlansAccounts) {
  SetPlan(CombinedPlan());
  window_->Results()->ShowTab(PlanResultsView::kChartsTab);
  ASSERT_NE(Find("RateChart"), nullptr);
  EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("AccountChart")), nullptr);
  const DeferredViews& views = *DeferredViewsOrReport();

  plan::Plan with = CombinedPlan();
  plan::Account account;
  account.who = "借款人";
  account.balance = 5'000'000;
  account.base = 2'000'000;
  account.personal_e4 = account.employer_e4 = 1200;
  with.accounts = {account};
  with.offset = plan::MonthlyOffset{};
  SetPlan(with);
  QWidget* chart = window_->findChild<QWidget*>(QStringLiteral("AccountChart"));
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(SeriesCount(chart), 2);
  const plan::AccountsResult& a = *Outcome().result->accounts;
  const QList<QPointF> balance = views.curve(chart, 0);
  const QList<QPointF> cash = views.curve(chart, 1);
  ASSERT_EQ(balance.size(), static_cast<qsizetype>(Outcome().result->rows.size()) + 1);
  ASSERT_EQ(cash.size(), balance.size());
  EXPECT_DOUBLE_EQ(balance[12].y(), static_cast<double>(a.Balances(12)[0]) / 100);
  EXPECT_DOUBLE_EQ(balance.back().x(), YearPoint(a.horizon));
  EXPECT_DOUBLE_EQ(balance.back().y(), static_cast<double>(a.horizon_balances[0]) / 100);
  EXPECT_DOUBLE_EQ(cash.back().y(), static_cast<double>(a.cash) / 100);
  EXPECT_NEAR(cash.back().y() - balance.back().y(), static_cast<double>(a.net) / 100, 0.001);

  // A second account: a curve more; no accounts: no chart.
  account.who = "配偶";
  with.accounts.push_back(account);
  SetPlan(with);
  chart = window_->findChild<QWidget*>(QStringLiteral("AccountChart"));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(SeriesCount(chart), 3);
  SetPlan(CombinedPlan());
  EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("AccountChart")), nullptr);
  EXPECT_NE(Find("RateChart"), nullptr);
}

}  // namespace
}  // namespace gjj::ui_test

// The chart tab: its charts come from the module only once the tab is shown, then follow the
// plan: the balance with and without the prepayments, the payment's split, a rate curve per part
// on an axis around the rates.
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

}  // namespace
}  // namespace gjj::ui_test

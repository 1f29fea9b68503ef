// The chart window: its curves are the table's rows at evenly spaced periods, for both methods.
#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QValueAxis>
#include <climits>

#include "DeferredViews.h"
#include "ScheduleChartWindow.h"
#include "UTUtils.h"
#include "schedule_test_support.h"

namespace gjj {
namespace {

using schedule_test::SchedulePanelTest;

TEST(SampleIndicesTest, EvenlySpacedWithTheFirstAndTheLast) {
  struct Case {
    const char* name;
    std::int32_t count;
    int max_points;
  };
  const Case cases[] = {
      {"empty", 0, 2000},
      {"one row", 1, 2000},
      {"two rows", 2, 2000},
      {"all of a short one", 360, 2000},
      {"exactly the limit", 2000, 2000},
      {"one over", 2001, 2000},
      {"largest", INT_MAX, 2000},
      {"a limit below two", 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int32_t> indices = SampleIndices(c.count, c.max_points);
    const std::int64_t expected = std::min<std::int64_t>(c.count, std::max(c.max_points, 2));
    ASSERT_EQ(static_cast<std::int64_t>(indices.size()), expected);
    if (c.count == 0) continue;
    EXPECT_EQ(indices.front(), 0);
    EXPECT_EQ(indices.back(), c.count - 1);
    std::int64_t min_gap = INT64_MAX;
    std::int64_t max_gap = 0;
    for (std::size_t i = 1; i < indices.size(); ++i) {
      const std::int64_t gap = std::int64_t{indices[i]} - indices[i - 1];
      min_gap = std::min(min_gap, gap);
      max_gap = std::max(max_gap, gap);
    }
    if (indices.size() > 1) {
      EXPECT_GE(min_gap, 1);
      EXPECT_LE(max_gap - min_gap, 1);
    }
  }
}

class ChartWindowTest : public SchedulePanelTest {
 protected:
  ScheduleChartWindow* Open() {
    ScheduleChartWindow* window = Actions().ShowChart();
    windows_.push_back(window);
    return window;
  }
  static bool WaitForOtherMethod(ScheduleChartWindow* window) {
    QElapsedTimer clock;  // a guard against a hang, not a measure of speed
    clock.start();
    while (!window->OtherMethodFinished() && clock.elapsed() < 120000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return window->OtherMethodFinished();
  }
  static QList<QPointF> Points(ScheduleChartWindow* window, ScheduleChartWindow::Curve curve) {
    return window->CurvePoints(curve);
  }
  // Every point of `series` lies on the table's row of its period: the column's money text.
  void ExpectOnTheTable(const QList<QPointF>& points, int column) {
    ASSERT_FALSE(points.isEmpty());
    for (const QPointF& point : points) {
      const auto period = static_cast<std::int64_t>(point.x());
      ASSERT_EQ(Cell(static_cast<int>(period - 1), 0), QString::number(period));
      ASSERT_EQ(QString::fromStdString(TUtils::MoneyText(point.y())),
                Cell(static_cast<int>(period - 1), column))
          << "period " << period;
    }
  }
  void TearDown() override {
    for (const QPointer<ScheduleChartWindow>& window : windows_) delete window.data();
    SchedulePanelTest::TearDown();
  }
  std::vector<QPointer<ScheduleChartWindow>> windows_;
};

TEST_F(ChartWindowTest, CurvesOfBothMethodsAreTheTablesRows) {
  for (const char* months : {"360", "100000"}) {
    SCOPED_TRACE(months);
    Calculate("100", months, "4.9", false);
    ScheduleChartWindow* window = Open();
    ASSERT_TRUE(WaitForOtherMethod(window));
    const int rows = Rows();
    for (const ScheduleChartWindow::Curve curve :
         {ScheduleChartWindow::kRemainingEqualInstallment,
          ScheduleChartWindow::kRemainingEqualPrincipal, ScheduleChartWindow::kPaymentPrincipal,
          ScheduleChartWindow::kPayment}) {
      SCOPED_TRACE(curve);
      const QList<QPointF> points = Points(window, curve);
      ASSERT_EQ(points.size(), std::min(rows, kMaxChartPoints));
      EXPECT_EQ(points.front().x(), 1);
      EXPECT_EQ(points.back().x(), rows);
    }
    ExpectOnTheTable(Points(window, ScheduleChartWindow::kRemainingEqualInstallment), 4);
    const QByteArray snapshots = qgetenv("GJJ_UI_SNAPSHOT_DIR");
    if (!snapshots.isEmpty()) {
      const QString name = QStringLiteral("chart-%1.png").arg(QString::fromLatin1(months));
      EXPECT_TRUE(window->grab().save(QDir(QString::fromLocal8Bit(snapshots)).filePath(name)));
    }
    ExpectOnTheTable(Points(window, ScheduleChartWindow::kPaymentPrincipal), 3);
    ExpectOnTheTable(Points(window, ScheduleChartWindow::kPayment), 1);

    // The other method's curve against that method's own table.
    Calculate("100", months, "4.9", true);
    ExpectOnTheTable(Points(window, ScheduleChartWindow::kRemainingEqualPrincipal), 4);
  }
}

TEST_F(ChartWindowTest, ValueAxesStartAtZeroWhenTheLastRemainderRoundsToZero) {
  Calculate("100", "240", "5.15");  // ends a hair below zero, shown as 0.00
  ASSERT_EQ(Cell(239, 4), QStringLiteral("0.00"));
  ScheduleChartWindow* window = Open();
  ASSERT_TRUE(WaitForOtherMethod(window));
  const QList<QChartView*> charts = window->findChildren<QChartView*>();
  ASSERT_EQ(charts.size(), 2);
  for (const QChartView* chart : charts) {
    for (const QAbstractAxis* axis : chart->chart()->axes(Qt::Vertical)) {
      EXPECT_EQ(qobject_cast<const QValueAxis*>(axis)->min(), 0)
          << chart->chart()->title().toStdString();
    }
  }
}

TEST_F(ChartWindowTest, SummariesOfBothMethodsSideBySide) {
  for (const bool principal : {false, true}) {
    SCOPED_TRACE(principal);
    Calculate("1", "3", "5.15", principal);
    ScheduleChartWindow* window = Open();
    ASSERT_TRUE(WaitForOtherMethod(window));
    const char* expected[3][3] = {{"3361.99", "3376.25", "-14.26"},
                                  {"85.96", "85.83", "0.13"},
                                  {"10085.96", "10085.83", "0.13"}};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(window->SummaryText(row, column), QString::fromUtf8(expected[row][column]))
            << row << "," << column;
      }
    }
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ChartWindowTest, TheOtherMethodFailingShowsADashAndNoCurve) {
  struct Case {
    const char* name;
    const char* loan;
    const char* months;
    const char* rate;
  };
  // Equal principal works in both; equal installments overflow, at the start or half-way.
  const Case cases[] = {
      {"before the first row", "1", "20000", "1800"},
      {"inside the schedule", "1e303", "12", "1800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calculate(c.loan, c.months, c.rate, true);
    ASSERT_TRUE(reports_.empty());
    ScheduleChartWindow* window = Open();
    ASSERT_TRUE(WaitForOtherMethod(window));
    EXPECT_TRUE(Points(window, ScheduleChartWindow::kRemainingEqualInstallment).isEmpty());
    EXPECT_FALSE(Points(window, ScheduleChartWindow::kRemainingEqualPrincipal).isEmpty());
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(window->SummaryText(row, 0), QStringLiteral("—"));
      EXPECT_EQ(window->SummaryText(row, 2), QStringLiteral("—"));
    }
    EXPECT_EQ(window->SummaryText(1, 1), panel_.TxtInterest->text());
    EXPECT_TRUE(reports_.empty());
  }
}

TEST_F(ChartWindowTest, LongTermsOpenAtOnceAndCloseMidway) {
  Calculate("100", "50000000", "0.01", false);
  QPointer<ScheduleChartWindow> window = Open();
  // The table's own method is there at once; the other one follows in slices.
  EXPECT_FALSE(window->OtherMethodFinished());
  EXPECT_EQ(window->SummaryText(2, 0), panel_.TxtTotal->text());
  EXPECT_EQ(window->SummaryText(2, 1), QStringLiteral("计算中…"));
  EXPECT_EQ(Points(window, ScheduleChartWindow::kRemainingEqualInstallment).size(),
            kMaxChartPoints);
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));

  QCoreApplication::processEvents();  // a slice or two
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isNull());
}

TEST_F(ChartWindowTest, AModuleThatCannotBeLoadedIsReportedAndOpensNothing) {
  Calculate("1", "3", "5.15");
  const QString built = DeferredViewsPath();
  const QString missing = QDir::temp().filePath(QStringLiteral("no-such-dir/libgjj-deferred.so"));
  SetDeferredViewsPath(missing);
  EXPECT_EQ(Actions().ShowChart(), nullptr);
  SetDeferredViewsPath(built);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].text.startsWith(QStringLiteral("无法加载图表和打印模块")));
  EXPECT_TRUE(reports_[0].text.contains(missing)) << reports_[0].text.toStdString();

  reports_.clear();
  ASSERT_NE(Open(), nullptr);  // the module is found again
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace gjj

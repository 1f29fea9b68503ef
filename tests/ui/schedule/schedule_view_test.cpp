// The schedule table's view over models far beyond what QTableView's own rows can hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>
#include <climits>

#include "ScheduleView.h"
#include "schedule_view_fixture.h"

namespace gjj {
namespace {

using ui_test::Click;

class ScheduleViewTest : public ui_test::ScheduleViewFixture {
 protected:
  // The text the view shows in its window row `row`.
  QString Shown(int row, int column = 0) const {
    return view_.model()->data(view_.model()->index(row, column)).toString();
  }
  int SelectedWindowRow() const {
    const QModelIndexList rows = view_.selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
  }
};

TEST_F(ScheduleViewTest, HoldsOnlyTheVisibleRowsOfTheLargestSchedule) {
  const int full = view_.FullyVisibleRows();
  ASSERT_GT(full, 5);
  EXPECT_EQ(view_.model()->rowCount(), full + 1);  // plus the partly visible one
  EXPECT_EQ(view_.verticalHeader()->count(), full + 1);
  EXPECT_EQ(view_.verticalScrollBar()->maximum(), INT_MAX - full);
  EXPECT_EQ(Shown(0), QStringLiteral("1:0"));

  view_.scrollToBottom();
  EXPECT_EQ(view_.TopRow(), INT_MAX - full);
  EXPECT_EQ(view_.model()->rowCount(), full);
  EXPECT_EQ(Shown(full - 1, 2), QStringLiteral("2147483647:2"));
  const QRect last = view_.visualRect(view_.model()->index(full - 1, 0));
  EXPECT_TRUE(view_.viewport()->rect().contains(last));
  EXPECT_EQ(view_.SourceRowAt(last.center()), INT_MAX - 1);

  view_.scrollToTop();
  EXPECT_EQ(view_.TopRow(), 0);
  EXPECT_EQ(Shown(0), QStringLiteral("1:0"));
}

TEST_F(ScheduleViewTest, ScrollBarAndWheelMoveByRows) {
  view_.verticalScrollBar()->setValue(1'000'000'000);
  EXPECT_EQ(view_.TopRow(), 1'000'000'000);
  EXPECT_EQ(Shown(0), QStringLiteral("1000000001:0"));

  const QPoint at(50, 50);
  QWheelEvent wheel(at, view_.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view_.viewport(), &wheel);
  EXPECT_EQ(view_.TopRow(), 1'000'000'000 + QApplication::wheelScrollLines());
}

TEST_F(ScheduleViewTest, KeysMoveTheSelectionAndScrollOnlyWhenNeeded) {
  const int full = view_.FullyVisibleRows();
  Key(Qt::Key_Down);  // nothing selected: the first visible row
  EXPECT_EQ(view_.CurrentRow(), 0);
  EXPECT_EQ(SelectedWindowRow(), 0);

  Key(Qt::Key_PageDown);  // to the bottom of the page first
  EXPECT_EQ(view_.CurrentRow(), full - 1);
  EXPECT_EQ(view_.TopRow(), 0);
  Key(Qt::Key_Down);  // then the table scrolls by one
  EXPECT_EQ(view_.CurrentRow(), full);
  EXPECT_EQ(view_.TopRow(), 1);
  EXPECT_EQ(SelectedWindowRow(), full - 1);

  Key(Qt::Key_End);
  EXPECT_EQ(view_.CurrentRow(), INT_MAX - 1);
  EXPECT_EQ(view_.TopRow(), INT_MAX - full);
  EXPECT_EQ(view_.model()->data(view_.currentIndex()).toString(), QStringLiteral("2147483647:0"));
  Key(Qt::Key_Down);
  EXPECT_EQ(view_.CurrentRow(), INT_MAX - 1);

  Key(Qt::Key_Home);
  EXPECT_EQ(view_.CurrentRow(), 0);
  EXPECT_EQ(view_.TopRow(), 0);
  Key(Qt::Key_Up);
  EXPECT_EQ(view_.CurrentRow(), 0);
}

TEST_F(ScheduleViewTest, SelectionStaysWithItsRowWhileScrolling) {
  const QRect third = view_.visualRect(view_.model()->index(2, 1));
  Click(view_.viewport(), Qt::LeftButton, third.center());
  EXPECT_EQ(view_.CurrentRow(), 2);
  EXPECT_EQ(SelectedWindowRow(), 2);

  view_.verticalScrollBar()->setValue(1);
  EXPECT_EQ(SelectedWindowRow(), 1);
  view_.verticalScrollBar()->setValue(500);
  EXPECT_EQ(SelectedWindowRow(), -1);
  EXPECT_EQ(view_.CurrentRow(), 2);
  view_.verticalScrollBar()->setValue(0);
  EXPECT_EQ(SelectedWindowRow(), 2);
}

TEST_F(ScheduleViewTest, NewRowsStartAtTheTopAndKeepTheColumnWidths) {
  view_.SetCurrentRow(700);
  ASSERT_GT(view_.TopRow(), 0);

  model_.SetRows(5);
  EXPECT_EQ(view_.TopRow(), 0);
  EXPECT_EQ(view_.CurrentRow(), -1);
  EXPECT_EQ(view_.model()->rowCount(), 5);
  EXPECT_EQ(view_.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view_.horizontalHeader()->sectionSize(0), 60);

  model_.SetRows(0);
  EXPECT_EQ(view_.model()->rowCount(), 0);
  Key(Qt::Key_End);  // nothing to select
  EXPECT_EQ(view_.CurrentRow(), -1);
}

TEST_F(ScheduleViewTest, ResizingRecomputesTheWindow) {
  view_.scrollToBottom();
  view_.resize(488, 500);
  QCoreApplication::processEvents();
  const int full = view_.FullyVisibleRows();
  EXPECT_EQ(view_.TopRow(), INT_MAX - full);
  EXPECT_EQ(view_.model()->rowCount(), full);
  EXPECT_EQ(Shown(full - 1), QStringLiteral("2147483647:0"));
}

}  // namespace
}  // namespace gjj

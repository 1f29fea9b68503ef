// A contiguous range of rows in the schedule table, for copying: Shift with the arrows or a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "ScheduleView.h"
#include "schedule_view_fixture.h"

namespace gjj {
namespace {

using Range = std::pair<int, int>;

class RangeSelectionTest : public ui_test::ScheduleViewFixture {
 protected:
  void Click(int window_row, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint at = view_.visualRect(view_.model()->index(window_row, 1)).center();
    ui_test::Click(view_.viewport(), button, at, modifiers);
  }
  // The window rows shown selected.
  std::vector<int> Shown() const {
    std::vector<int> rows;
    for (const QModelIndex& index : view_.selectionModel()->selectedRows()) {
      rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

TEST_F(RangeSelectionTest, ShiftWithKeysExtendsFromTheAnchor) {
  EXPECT_EQ(view_.SelectedRange(), Range(-1, -1));
  view_.SetCurrentRow(5);
  EXPECT_EQ(view_.SelectedRange(), Range(5, 5));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(view_.SelectedRange(), Range(5, 7));
  EXPECT_EQ(Shown(), (std::vector<int>{5, 6, 7}));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(view_.SelectedRange(), Range(4, 5));  // across the anchor
  EXPECT_EQ(view_.CurrentRow(), 4);

  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(view_.SelectedRange(), Range(5, INT_MAX - 1));
  const int full = view_.FullyVisibleRows();
  EXPECT_EQ(static_cast<int>(Shown().size()), full);  // the part in the window

  Key(Qt::Key_Down);  // without Shift: one row again
  EXPECT_EQ(view_.SelectedRange(), Range(INT_MAX - 1, INT_MAX - 1));
}

TEST_F(RangeSelectionTest, ShiftClickExtendsAndAPlainClickStartsOver) {
  Click(2);
  Click(6, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(view_.SelectedRange(), Range(2, 6));
  EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5, 6}));

  // A right click inside the range keeps it for the context menu; outside, it selects its row.
  Click(4, Qt::RightButton);
  EXPECT_EQ(view_.SelectedRange(), Range(2, 6));
  Click(8, Qt::RightButton);
  EXPECT_EQ(view_.SelectedRange(), Range(8, 8));

  Click(6, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(view_.SelectedRange(), Range(6, 8));
  Click(3);
  EXPECT_EQ(view_.SelectedRange(), Range(3, 3));
  EXPECT_EQ(Shown(), std::vector<int>{3});
}

TEST_F(RangeSelectionTest, TheRangeScrollsWithItsRows) {
  view_.SetCurrentRow(1);
  view_.ExtendSelectionTo(3);
  view_.verticalScrollBar()->setValue(2);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));  // rows 2 and 3
  view_.verticalScrollBar()->setValue(100);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(view_.SelectedRange(), Range(1, 3));
  view_.verticalScrollBar()->setValue(0);
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace gjj

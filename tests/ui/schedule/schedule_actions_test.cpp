// The schedule's actions: copying, their keys and menu, when they are enabled, the limits.
#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <climits>

#include "ScheduleClipboard.h"
#include "SchedulePrint.h"
#include "schedule_test_support.h"

namespace gjj {
namespace {

using schedule_test::kShortSchedules;
using schedule_test::SchedulePanelTest;
using schedule_test::ShortSchedule;
using ui_test::PressKey;

const QString kCaptions = QStringLiteral("期次\t偿还本息\t偿还利息\t偿还本金\t剩余本金\n");

QString Line(const char* const (&row)[5]) {
  QStringList cells;
  for (const char* cell : row) cells << QString::fromUtf8(cell);
  return cells.join(QChar(u'\t')) + QChar(u'\n');
}

QString Clipboard() {
  return QGuiApplication::clipboard()->text();
}

class ScheduleActionsTest : public SchedulePanelTest {
 protected:
  void SetUp() override {
    SchedulePanelTest::SetUp();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
};

TEST_F(ScheduleActionsTest, CopiesAllRowsOrTheSelectedOnesAsTabSeparatedText) {
  for (const ShortSchedule& schedule : kShortSchedules) {
    SCOPED_TRACE(schedule.name);
    Calculate("1", "3", "5.15", schedule.principal);
    Actions().CopyAction()->trigger();  // nothing selected: everything
    EXPECT_EQ(Clipboard(),
              kCaptions + Line(schedule.rows[0]) + Line(schedule.rows[1]) + Line(schedule.rows[2]));

    panel_.LVDaiKuan->SetCurrentRow(2);
    panel_.LVDaiKuan->ExtendSelectionTo(1);
    Actions().CopyAction()->trigger();
    EXPECT_EQ(Clipboard(), kCaptions + Line(schedule.rows[1]) + Line(schedule.rows[2]));

    panel_.LVDaiKuan->SetCurrentRow(0);
    Actions().CopyAction()->trigger();
    EXPECT_EQ(Clipboard(), kCaptions + Line(schedule.rows[0]));
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ScheduleActionsTest, CtrlCCopiesTheTableOnlyWhenTheTableHasTheFocus) {
  Calculate("1", "3", "5.15");
  panel_.LVDaiKuan->setFocus();
  panel_.LVDaiKuan->SetCurrentRow(1);
  PressKey(panel_.LVDaiKuan, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), kCaptions + Line(kShortSchedules[0].rows[1]));

  // In an edit Ctrl+C copies the edit's selected text, as it always did.
  panel_.TxtRate->setFocus();
  panel_.TxtRate->selectAll();
  PressKey(panel_.TxtRate, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("5.15"));
}

TEST_F(ScheduleActionsTest, CtrlSAndCtrlPWorkAnywhereInThePanel) {
  Calculate("1", "3", "5.15");
  panel_.TxtLoan->setFocus();
  PressKey(panel_.TxtLoan, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(suggested_paths_.size(), 1u);  // the save dialog was asked (and cancelled)
  panel_.LVDaiKuan->setFocus();
  PressKey(panel_.LVDaiKuan, Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(printed_.size(), 1u);
  EXPECT_EQ(printed_[0].RowCount(), 3);
  EXPECT_EQ(printed_[0].Cell(2, 1), QStringLiteral("3361.99"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ScheduleActionsTest, ActionsAreEnabledOnlyWithRows) {
  ScheduleActions& actions = Actions();
  const auto enabled = [&] {
    return std::vector<bool>{actions.CopyAction()->isEnabled(), actions.ExportAction()->isEnabled(),
                             actions.PrintAction()->isEnabled(),
                             actions.ChartAction()->isEnabled()};
  };
  EXPECT_EQ(enabled(), std::vector<bool>(4, false));
  PressKey(panel_.LVDaiKuan, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(suggested_paths_.empty());

  Calculate("1", "3", "5.15");
  EXPECT_EQ(enabled(), std::vector<bool>(4, true));
  panel_.BtnResetClick();
  EXPECT_EQ(enabled(), std::vector<bool>(4, false));

  // Called directly on an empty table they say so instead of doing anything.
  actions.Copy();
  actions.ExportCsv();
  actions.Print();
  EXPECT_EQ(actions.ShowChart(), nullptr);
  EXPECT_EQ(messages_.size(), 4u);
  EXPECT_TRUE(suggested_paths_.empty());
  EXPECT_TRUE(printed_.empty());
  EXPECT_EQ(Clipboard(), QStringLiteral("before"));
}

TEST_F(ScheduleActionsTest, ContextMenuOffersTheActionsWithTheirKeys) {
  EXPECT_EQ(panel_.LVDaiKuan->contextMenuPolicy(), Qt::CustomContextMenu);
  const std::unique_ptr<QMenu> menu(Actions().MakeMenu(&panel_));
  QStringList texts;
  for (QAction* action : menu->actions()) {
    texts << (action->isSeparator() ? QStringLiteral("-")
                                    : action->text() + QChar(u' ') + action->shortcut().toString());
  }
  EXPECT_EQ(texts, (QStringList{QStringLiteral("复制 Ctrl+C"), QStringLiteral("-"),
                                QStringLiteral("导出 CSV… Ctrl+S"), QStringLiteral("打印… Ctrl+P"),
                                QStringLiteral("-"), QStringLiteral("图表… ")}));
}

// A right-click on a window the window manager has just placed: the event has the mouse's place
// on the screen, while the window's own idea of where it is may still be its first one. The menu
// opens at the mouse, not at the click mapped through that stale idea.
TEST_F(ScheduleActionsTest, TheMenuOpensWhereTheEventSaysTheMouseIs) {
  Calculate("1", "3", "5.15");
  QWidget* viewport = panel_.LVDaiKuan->viewport();
  const QPoint local(20, 20);
  const QPoint mouse = viewport->mapToGlobal(local) + QPoint(37, 23);
  QPoint shown(-1, -1);
  QTimer::singleShot(0, [&] {
    if (QWidget* menu = QApplication::activePopupWidget()) {
      shown = menu->pos();
      menu->close();
    }
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, local, mouse);
  QCoreApplication::sendEvent(viewport, &click);
  EXPECT_EQ(shown, mouse);
}

TEST_F(ScheduleActionsTest, HugeCopiesAndPrintoutsAreRefused) {
  Calculate("100", QByteArray::number(qint64{kMaxCopyRows} + 1).constData(), "4.9");
  Actions().CopyAction()->trigger();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("1000001"))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("1000000")));
  EXPECT_EQ(Clipboard(), QStringLiteral("before"));

  // A few rows of it copy well.
  panel_.LVDaiKuan->SetCurrentRow(Rows() - 1);
  panel_.LVDaiKuan->ExtendSelectionTo(Rows() - 2);
  Actions().CopyAction()->trigger();
  const QStringList lines = Clipboard().split(QChar(u'\n'));
  ASSERT_EQ(lines.size(), 4);  // captions, two rows, the empty part after the last line end
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1000000\t")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1000001\t")));

  Actions().PrintAction()->trigger();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[1].contains(QStringLiteral("100000"))) << messages_[1].toStdString();
  EXPECT_TRUE(printed_.empty());

  Calculate("100", QByteArray::number(kMaxPrintRows).constData(), "4.9");
  Actions().PrintAction()->trigger();
  ASSERT_EQ(printed_.size(), 1u);
  EXPECT_EQ(printed_[0].RowCount(), kMaxPrintRows);
}

// Row r shows "r+1" in its one column, up to the largest row count.
class LargestModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : INT_MAX;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QString::number(qint64{index.row()} + 1);
  }
  QVariant headerData(int, Qt::Orientation, int role) const override {
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("期次")) : QVariant();
  }
};

TEST(ScheduleClipboardTextTest, EndsAtTheLastRowOfTheLargestTable) {
  const LargestModel model;
  EXPECT_EQ(ScheduleClipboardText(model, INT_MAX - 2, INT_MAX - 1),
            QStringLiteral("期次\n2147483646\n2147483647\n"));
  EXPECT_EQ(ScheduleClipboardText(model, 0, 0), QStringLiteral("期次\n1\n"));
}

}  // namespace
}  // namespace gjj

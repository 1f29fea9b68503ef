// The window itself: its size on the screen and the room for the results, scenario tabs that
// scroll rather than widen it, their letters, plan names as one line of printable text, and no
// table copied from a plan with an error.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

#include "PlanEditor.h"
#include "PlanResultsView.h"
#include "ScheduleView.h"
#include "gjj/planfile/PlanFile.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

class PlannerWindowTest : public PlannerFixture {
 protected:
  QSize Available() const { return window_->screen()->availableGeometry().size(); }
  QAction* MenuAction(const QString& text) const {
    for (QAction* action : window_->findChildren<QAction*>())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
  }
  // Where a widget of the window shows, in the window's coordinates.
  QRect InWindow(const QWidget* widget) const {
    return QRect(widget->mapTo(window_, QPoint(0, 0)), widget->size());
  }
};

// No characters that break a line or turn the text around it.
bool OneLine(const QString& text) {
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == u'\t' || c.category() == QChar::Other_Format) return false;
  }
  return true;
}

TEST_F(PlannerWindowTest, AFirstStartFillsMostOfTheScreenAndGivesTheResultsTheRest) {
  const QSize available = Available();
  const QSize minimum = window_->minimumSizeHint();
  EXPECT_LE(window_->width(), std::max(available.width(), minimum.width()));
  EXPECT_LE(window_->height(), std::max(available.height(), minimum.height()));
  EXPECT_GE(window_->width(), std::min(available.width() * 8 / 10, available.width()));

  // The editor is as wide as its fields ask; a wider window widens the results alone.
  auto* scroll = qobject_cast<QScrollArea*>(window_->Editor()->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_GE(scroll->viewport()->width(), window_->Editor()->minimumSizeHint().width());
  // From a window wide enough for all it holds (the screen here may be smaller, see below).
  window_->resize(1400, window_->height());
  QCoreApplication::processEvents();
  const int editor = scroll->width();
  const int results = window_->Results()->width();
  window_->resize(window_->width() + 400, window_->height());
  QCoreApplication::processEvents();
  EXPECT_EQ(scroll->width(), editor);
  EXPECT_EQ(window_->Results()->width(), results + 400);
}

// An 800 × 600 screen holds the whole window: what does not fit scrolls, nothing is squeezed
// below the room it needs.
TEST_F(PlannerWindowTest, AnEightHundredBySixHundredScreenHoldsTheWindow) {
  plan::Plan three = CombinedPlan();
  three.parts.push_back(three.parts[1]);
  SetPlan(three);
  const QSize small(800, 600);
  EXPECT_LE(window_->minimumSizeHint().width(), small.width());
  EXPECT_LE(window_->minimumSizeHint().height(), small.height());
  window_->resize(small);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->size(), small);
  const auto* scroll = Find<QScrollArea>("WindowScroll");
  ASSERT_NE(scroll, nullptr);
  const QWidget* content = scroll->widget();
  EXPECT_GE(content->width(), content->minimumSizeHint().width());
  EXPECT_GE(content->height(), content->minimumSizeHint().height());
  // Scrolled to its far corner, the content's last pixels are in view.
  scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  const QPoint corner =
      content->mapTo(scroll->viewport(), QPoint(content->width() - 1, content->height() - 1));
  EXPECT_TRUE(scroll->viewport()->rect().contains(corner));
}

// Savings that are negative (a 1 元 prepayment that lowers the payment costs a few fen) read as
// what they are, never as a negative saving.
TEST(PlannerSavingsTextTest, NegativeSavingsReadAsMore) {
  const struct {
    plan::Fen interest;
    int months;
    const char* text;
  } cases[] = {
      {123'456'789, 12, "省息 1,234,567.89 元，少还 12 期"},
      {0, 0, "省息 0.00 元，少还 0 期"},
      {-89, 0, "多付利息 0.89 元，少还 0 期"},
      {-123'456, -1, "多付利息 1,234.56 元，多还 1 期"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SavingsText(c.interest, c.months), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(PlannerWindowTest, EveryColumnShowsItsWholeCaption) {
  plan::Plan plan = CombinedPlan();
  plan.parts.push_back(plan.parts[0]);
  SetPlan(plan);
  for (const ScheduleView* table :
       {Find<ScheduleView>("PlanRows"), Find<ScheduleView>("PlanYears")}) {
    const QHeaderView* header = table->horizontalHeader();
    ASSERT_GT(header->count(), 15);
    for (int c = 0; c < header->count(); ++c) {
      SCOPED_TRACE(table->model()->headerData(c, Qt::Horizontal).toString().toStdString());
      EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
    }
  }
}

TEST_F(PlannerWindowTest, ManyScenariosScrollTheTabsAndNeverWidenTheWindow) {
  const int width = window_->width();
  QTabBar* tabs = window_->ScenarioTabs();
  auto* add = window_->findChild<QToolButton*>();
  for (int count = 2; count <= 40; ++count) window_->DuplicateScenario();
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->width(), width);
  // The current tab (the newest) and the + beside the tabs are in view.
  EXPECT_EQ(tabs->currentIndex(), 39);
  EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(39)));
  ASSERT_EQ(add->text(), QStringLiteral("+"));
  EXPECT_TRUE(window_->rect().contains(InWindow(add)));
  EXPECT_TRUE(window_->rect().contains(InWindow(tabs)));
}

TEST_F(PlannerWindowTest, TheSavedSizeNeverExceedsTheScreen) {
  const QSize available = Available();
  window_->resize(available.width() * 3, available.height() * 2);
  ASSERT_TRUE(window_->close());
  const QSize saved = QSettings().value(QStringLiteral("planner/size")).toSize();
  EXPECT_LE(saved.width(), available.width());
  EXPECT_LE(saved.height(), available.height());

  // A size saved before, larger than the screen, is fitted to it.
  QSettings().setValue(QStringLiteral("planner/size"), QSize(2864, 4000));
  PlannerWindow again(rates_.get());
  const QSize fit = available.expandedTo(again.minimumSizeHint());
  EXPECT_LE(again.width(), fit.width());
  EXPECT_LE(again.height(), fit.height());
}

TEST_F(PlannerWindowTest, LettersStartAgainFromAOnlyOnceTheLastScenarioIsClosed) {
  QTabBar* tabs = window_->ScenarioTabs();
  window_->NewScenario();
  window_->SetCurrentScenario(0);
  ASSERT_TRUE(window_->CloseScenario());  // A goes, B stays B
  window_->NewScenario();
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("方案 B"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("方案 C"));
  ASSERT_TRUE(window_->CloseScenario());
  ASSERT_TRUE(window_->CloseScenario());  // the last: a fresh start
  ASSERT_EQ(window_->ScenarioCount(), 1);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("方案 A"));
  window_->NewScenario();
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("方案 B"));
}

TEST_F(PlannerWindowTest, APastedNameIsOneLineOfPrintableText) {
  QLineEdit* name = Controls().name;
  name->setFocus();
  // Line breaks and a tab become spaces, a direction override goes; the spaces typed stay.
  QGuiApplication::clipboard()->setText(QStringLiteral("我的\r\n房贷\t2024/05 \u202E甲乙 "));
  name->paste();
  EXPECT_EQ(QString::fromStdString(Plan().name), QStringLiteral("我的 房贷 2024/05 甲乙 "));
  EXPECT_EQ(name->text(), QString::fromStdString(Plan().name));
  EXPECT_TRUE(OneLine(window_->windowTitle()));

  // Typing goes on after the paste, where the cursor was.
  SendKey(name, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(QString::fromStdString(Plan().name), QStringLiteral("我的 房贷 2024/05 甲乙 x"));

  // Its file name: one line, no folder in it.
  save_paths_.push_back(files_.filePath(QStringLiteral("a.gjjplan")));
  ASSERT_TRUE(window_->SaveAs());
  ASSERT_EQ(suggested_.size(), 1u);
  EXPECT_EQ(QFileInfo(suggested_[0]).fileName(),
            QStringLiteral("我的 房贷 2024-05 甲乙 x.gjjplan"));
}

// A name from elsewhere (a file, another program) keeps its text in the plan; where it is shown
// it is one line, in its own order.
TEST_F(PlannerWindowTest, ANameWithBreaksAndOverridesIsShownInOneLine) {
  plan::Plan plan = CombinedPlan();
  plan.name = "我的\n\u202E房贷\u202C\t二";
  SetPlan(plan);
  EXPECT_TRUE(OneLine(window_->windowTitle()));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("我的 房贷 二")));
  save_choices_.push_back(SaveChoice::kDiscard);
  ASSERT_TRUE(window_->CloseScenario());
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_TRUE(asked_[0].startsWith(QStringLiteral("我的 房贷 二"))) << asked_[0].toStdString();

  // A file's name with an override, as the title shows it.
  const QString path =
      WriteFile(QStringLiteral("\u202Enalp.gjjplan"), plan::WritePlanFile(CombinedPlan()));
  ASSERT_TRUE(window_->OpenFile(path));
  EXPECT_TRUE(OneLine(window_->windowTitle()));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("nalp.gjjplan")));
}

// Copied, exported or printed, the greyed table of an earlier plan would pass for this one's.
TEST_F(PlannerWindowTest, APlanWithAnErrorLeavesTheWindowByNoWay) {
  SetPlan(CombinedPlan());
  plan::Plan bad = CombinedPlan();
  bad.parts[1].months = 0;
  SetPlan(bad);
  ASSERT_TRUE(window_->Results()->IsStale());
  for (const char* way : {"复制表格", "导出 CSV…", "打印…"}) {
    SCOPED_TRACE(way);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    messages_.clear();
    MenuAction(QString::fromUtf8(way))->trigger();  // the fixture fails a CSV dialog
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("方案有误"))) << messages_[0].toStdString();
  }
}

}  // namespace
}  // namespace gjj::ui_test

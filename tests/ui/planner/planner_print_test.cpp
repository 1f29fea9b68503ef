// Printing a plan: the preview gets the table shown with the plan's figures, and the document
// prints to a PDF of several pages for a 30-year plan; nothing is printed from a plan with an
// error.
#include <QFile>
#include <QPdfWriter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "PlanPrint.h"
#include "PlanResultsView.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

class PlannerPrintTest : public PlannerFixture {
 protected:
  void SetUp() override {
    PlannerFixture::SetUp();
    PlannerDialogs dialogs;
    // The fixture's answers stay; only the preview is recorded.
    dialogs.message = [this](QWidget*, const QString& text) { messages_.push_back(text); };
    dialogs.print = [this](QWidget*, const QTextDocument& document) {
      printed_.push_back(document.toPlainText());
    };
    SetPlannerDialogs(std::move(dialogs));
  }
  std::vector<QString> printed_;
};

TEST_F(PlannerPrintTest, ThePreviewHasTheTableShownAndTheFigures) {
  SetPlan(CombinedPlan());
  window_->Print();
  window_->Results()->ShowTab(PlanResultsView::kYearsTab);
  window_->Print();
  ASSERT_EQ(printed_.size(), 2u);
  const plan::PlanResult& r = *Outcome().result;
  EXPECT_TRUE(printed_[0].contains(QStringLiteral("贷款方案 我的房贷")));
  EXPECT_TRUE(printed_[0].contains(GroupedFenText(r.total.interest)));
  EXPECT_TRUE(printed_[0].contains(QStringLiteral("提前还款 贷款2 200000.00 缩短年限")));
  EXPECT_TRUE(printed_[0].contains(DateQText(r.rows[100].date)));
  EXPECT_TRUE(printed_[1].contains(QStringLiteral("年末剩余")));
  EXPECT_FALSE(printed_[1].contains(DateQText(r.rows[100].date)));

  plan::Plan bad = CombinedPlan();
  bad.parts[0].months = 0;
  SetPlan(bad);
  window_->Print();
  EXPECT_EQ(printed_.size(), 2u);
  ASSERT_EQ(messages_.size(), 1u);
}

// The printout gives the figures the CSV file gives (grouped), and each column aligned as on
// screen: dates and notes left, numbers right.
TEST_F(PlannerPrintTest, ThePrintoutHasTheFilesFiguresAndTheTablesAlignment) {
  SetPlan(CombinedPlan());
  const plan::PlanResult& r = *Outcome().result;
  const auto document = MakePlanDocument(Plan(), Outcome().result, PlanTable::kRows);
  const QString text = document->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("提前还款合计：") + GroupedFenText(r.total.prepaid)));
  EXPECT_TRUE(
      text.contains(QStringLiteral("比不提前还款省息：") + GroupedFenText(r.saved_interest)));
  EXPECT_TRUE(
      text.contains(QStringLiteral("比不提前还款少还期数：") + QString::number(r.saved_months)));

  const QTextFrame* root = document->rootFrame();
  const QTextTable* table = nullptr;
  for (QTextFrame* frame : root->childFrames())
    if ((table = qobject_cast<QTextTable*>(frame)) != nullptr) break;
  ASSERT_NE(table, nullptr);
  const auto align = [&](int column) {
    return table->cellAt(1, column).firstCursorPosition().blockFormat().alignment() &
           (Qt::AlignLeft | Qt::AlignRight);
  };
  EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("还款日"));
  EXPECT_EQ(align(0), Qt::AlignRight);                    // 期次
  EXPECT_EQ(align(1), Qt::AlignLeft);                     // 还款日
  EXPECT_EQ(align(3), Qt::AlignRight);                    // 贷款1 月供
  EXPECT_EQ(align(table->columns() - 1), Qt::AlignLeft);  // 备注
}

TEST_F(PlannerPrintTest, APdfHasAPageForEveryFewDozenRows) {
  SetPlan(CombinedPlan());
  const auto document = MakePlanDocument(Plan(), Outcome().result, PlanTable::kRows);
  const QString path = files_.filePath(QStringLiteral("plan.pdf"));
  {
    QPdfWriter pdf(path);
    PrintPlan(pdf, *document);
  }
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // 360 rows do not fit on a handful of pages.
  EXPECT_GT(
      bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 5);
}

}  // namespace
}  // namespace gjj::ui_test

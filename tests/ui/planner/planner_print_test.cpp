// Printing a plan: the preview gets the table shown with the plan's figures, and the document
// prints to a PDF of several pages for a 30-year plan; nothing is printed from a plan with an
// error.
#include <QFile>
#include <QPdfWriter>
#include <QTabWidget>
#include <QTextDocument>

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
    dialogs.today = [this] { return today_; };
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
  window_->Results()->tabs->setCurrentIndex(PlanResultsView::kYearsTab);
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

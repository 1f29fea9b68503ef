// Printing a plan: the preview gets the table shown with the plan's figures; the pages are laid out
// from the table itself, columns that do not fit across going on to further pages that repeat the
// first columns; a PDF gets every page and the progress can stop it; a plan of thousands of pages
// is refused with the reason, and nothing is printed from a plan with an error.
#include <QBuffer>
#include <QPdfWriter>
#include <set>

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
    dialogs.print = [this](QWidget*, const PlanPrintout& printout) {
      printed_.push_back(printout);
    };
    SetPlannerDialogs(std::move(dialogs));
  }
  // The combined plan with `count` parts of `months` months.
  plan::Plan ManyParts(std::size_t count, int months) {
    plan::Plan p = CombinedPlan();
    p.parts.resize(count, p.parts[1]);
    for (auto& part : p.parts) part.months = months;
    return p;
  }
  // How many pages a PDF of the printout has, and whether the printing went to its end.
  std::pair<int, bool> PrintToPdf(const PlanPrintout& printout,
                                  const std::function<bool(int, int)>& progress = {}) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool finished = false;
    {
      QPdfWriter pdf(&bytes);
      pdf.setPageLayout(PlanPaper());
      finished = PrintPlan(pdf, printout, progress);
    }
    const QByteArray& pdf = bytes.data();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    return {static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                             pdf.count("/Type /Page ")),
            finished};
  }
  std::vector<PlanPrintout> printed_;
};

TEST_F(PlannerPrintTest, ThePreviewHasTheTableShownAndTheFigures) {
  SetPlan(CombinedPlan());
  window_->Print();
  window_->Results()->ShowTab(PlanResultsView::kYearsTab);
  window_->Print();
  ASSERT_EQ(printed_.size(), 2u);
  const plan::PlanResult& r = *Outcome().result;
  EXPECT_EQ(printed_[0].title, QStringLiteral("贷款方案 我的房贷"));
  const auto figure = [&](const QString& caption) {
    for (const auto& [c, value] : printed_[0].figures)
      if (c == caption) return value;
    return QString();
  };
  EXPECT_EQ(figure(QStringLiteral("利息总额")), GroupedFenText(r.total.interest));
  EXPECT_EQ(figure(QStringLiteral("比不提前还款省息")), GroupedFenText(r.saved_interest));
  const PlanTableModel& rows = *printed_[0].table;
  EXPECT_EQ(rows.rowCount(), static_cast<int>(r.rows.size()));
  EXPECT_EQ(rows.RowTexts(100).value(1), DateQText(r.rows[100].date));
  bool noted = false;
  for (int row = 0; row < rows.rowCount(); ++row)
    noted |= rows.RowTexts(row).join(u'\t').contains(
        QStringLiteral("提前还款 贷款2 200000.00 缩短年限"));
  EXPECT_TRUE(noted);
  EXPECT_TRUE(printed_[1].table->Captions().contains(QStringLiteral("年末剩余")));
  EXPECT_EQ(printed_[1].table->rowCount(), static_cast<int>(r.years.size()));

  plan::Plan bad = CombinedPlan();
  bad.parts[0].months = 0;
  SetPlan(bad);
  window_->Print();
  EXPECT_EQ(printed_.size(), 2u);
  ASSERT_EQ(messages_.size(), 1u);
}

// Thirty parts: every column is on some page across, each page starts with 期次 and 还款日 and
// fits the paper, and the rows go down in blocks that cover them all once.
TEST_F(PlannerPrintTest, ColumnsThatDoNotFitGoOnToPagesThatRepeatTheFirstColumns) {
  SetPlan(ManyParts(30, 360));
  const PlanPrintout printout = MakePlanPrintout(Plan(), Outcome().result, PlanTable::kRows);
  QBuffer nowhere;
  nowhere.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&nowhere);
  pdf.setPageLayout(PlanPaper());
  const PlanPageLayout layout = LayOutPlanPages(pdf, printout);
  const int columns = printout.table->columnCount();
  ASSERT_GT(layout.bands.size(), 5u);
  std::multiset<int> seen;
  for (const std::vector<int>& band : layout.bands) {
    ASSERT_GE(band.size(), 3u);
    EXPECT_EQ(band[0], 0);
    EXPECT_EQ(band[1], 1);
    double width = 0;
    for (const int column : band) width += layout.widths[static_cast<std::size_t>(column)];
    EXPECT_LE(width, layout.page_width);
    seen.insert(band.begin() + 2, band.end());
  }
  for (int column = 2; column < columns; ++column) EXPECT_EQ(seen.count(column), 1u) << column;

  const int rows = printout.table->rowCount();
  int next = 0;
  for (int block = 0; block < layout.row_blocks; ++block) {
    const auto [first, count] = layout.Rows(block, rows);
    EXPECT_EQ(first, next);
    EXPECT_GT(count, 0);
    next = first + count;
  }
  EXPECT_EQ(next, rows);
  EXPECT_EQ(PlanPrintPages(printout), layout.PageCount());
}

TEST_F(PlannerPrintTest, APdfGetsEveryPageAndTheProgressCanStopIt) {
  SetPlan(CombinedPlan());
  const PlanPrintout printout = MakePlanPrintout(Plan(), Outcome().result, PlanTable::kRows);
  const int pages = PlanPrintPages(printout);
  EXPECT_GT(pages, 5);  // 360 rows do not fit on a handful of pages
  std::vector<int> reported;
  const auto [all, finished] = PrintToPdf(printout, [&](int done, int total) {
    EXPECT_EQ(total, pages);
    reported.push_back(done);
    return true;
  });
  EXPECT_TRUE(finished);
  EXPECT_EQ(all, pages);
  EXPECT_EQ(static_cast<int>(reported.size()), pages);

  const auto [some, stopped] = PrintToPdf(printout, [](int done, int) { return done < 2; });
  EXPECT_FALSE(stopped);
  EXPECT_EQ(some, 2);
}

// A hundred parts of a hundred years: thousands of pages, refused before any is laid out, with the
// count and the ways that remain.
TEST_F(PlannerPrintTest, AThousandsOfPagesPrintoutIsRefusedWithTheReason) {
  SetPlan(ManyParts(100, 1200));
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_GT(PlanPrintPages(MakePlanPrintout(Plan(), Outcome().result, PlanTable::kRows)),
            kMaxPlanPrintPages);
  window_->Print();
  EXPECT_TRUE(printed_.empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QString::number(kMaxPlanPrintPages)))
      << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("导出 CSV")));
  // Its yearly table prints.
  window_->Results()->ShowTab(PlanResultsView::kYearsTab);
  window_->Print();
  EXPECT_EQ(printed_.size(), 1u);
}

}  // namespace
}  // namespace gjj::ui_test

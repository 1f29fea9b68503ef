// The printout of the schedule: rendered to PDF without any dialog, then read back with poppler.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>

#include "SchedulePrint.h"
#include "schedule_test_support.h"

namespace gjj {
namespace {

using schedule_test::SchedulePanelTest;

// Output of a poppler tool, empty when it is missing or fails.
QString Poppler(const QString& tool, const QStringList& arguments) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) return {};
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path) {
  const QString info = Poppler(QStringLiteral("pdfinfo"), {path});
  for (const QString& line : info.split(QChar(u'\n'))) {
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  }
  return -1;
}

QString PdfPageText(const QString& path, int page) {
  const QString number = QString::number(page);
  return Poppler(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"),
                  number, path, QStringLiteral("-")});
}

class SchedulePrintTest : public SchedulePanelTest {
 protected:
  void SetUp() override {
    SchedulePanelTest::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
      GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    }
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setOutputFileName(Path());
  }
  QString Path() const { return dir_.filePath(QStringLiteral("schedule.pdf")); }

  QTemporaryDir dir_;
  QPrinter printer_{QPrinter::HighResolution};
};

TEST_F(SchedulePrintTest, LongScheduleRunsOverPagesWithCaptionsAndNumbersOnEach) {
  Calculate("100", "360", "4.9", true);
  const ScheduleReport report = MakeScheduleReport(panel_);
  const SchedulePrintLayout layout = MakeSchedulePrintLayout(printer_, report);
  const int pages = layout.PageCount(360);
  ASSERT_GT(pages, 1);
  ASSERT_TRUE(PrintSchedule(printer_, report));
  EXPECT_EQ(PdfPages(Path()), pages);

  const QString first = PdfPageText(Path(), 1);
  EXPECT_TRUE(first.contains(QStringLiteral("公积金贷款 还款明细"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("贷款金额(万元)：100")));
  EXPECT_TRUE(first.contains(QStringLiteral("还款方式：等额本金")));
  EXPECT_TRUE(first.contains(QStringLiteral("首月月供：") + panel_.TxtPayment->text()));
  EXPECT_TRUE(first.contains(QStringLiteral("每月递减：") + panel_.TxtDecline->text()));
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const QString text = page == 1 ? first : PdfPageText(Path(), page);
    EXPECT_TRUE(text.contains(QStringLiteral("期次"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("剩余本金")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages)));
    // The page's first and last rows, cell for cell as the table shows them.
    const std::int64_t first_row = layout.FirstRow(page - 1);
    const std::int64_t last_row = first_row + layout.RowsOnPage(page - 1, 360) - 1;
    for (const std::int64_t row : {first_row, last_row}) {
      QStringList cells;
      for (int column = 0; column < 5; ++column) {
        cells << QRegularExpression::escape(Cell(static_cast<int>(row), column));
      }
      EXPECT_TRUE(text.contains(QRegularExpression(cells.join(QStringLiteral("\\s+")))))
          << "row " << row;
    }
  }
  EXPECT_EQ(layout.FirstRow(pages - 1) + layout.RowsOnPage(pages - 1, 360), 360);
  EXPECT_FALSE(PdfPageText(Path(), pages).contains(QStringLiteral("贷款金额")));
  const QByteArray snapshots = qgetenv("GJJ_UI_SNAPSHOT_DIR");
  if (!snapshots.isEmpty()) {
    const QString copy =
        QDir(QString::fromLocal8Bit(snapshots)).filePath(QStringLiteral("schedule.pdf"));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(Path(), copy));
  }
}

TEST_F(SchedulePrintTest, PagesFillBeforeANewOneStarts) {
  Calculate("1", "3", "5.15");
  const SchedulePrintLayout layout = MakeSchedulePrintLayout(printer_, MakeScheduleReport(panel_));
  const int first = layout.first_page_rows;
  const int more = layout.rows_per_page;
  EXPECT_GT(first, 10);
  EXPECT_GT(more, first);  // the first page also holds the title and the summary
  EXPECT_EQ(layout.PageCount(0), 1);
  EXPECT_EQ(layout.PageCount(first), 1);
  EXPECT_EQ(layout.PageCount(first + 1), 2);
  EXPECT_EQ(layout.PageCount(first + more), 2);
  EXPECT_EQ(layout.PageCount(first + more + 1), 3);
  EXPECT_EQ(layout.RowsOnPage(1, first + 1), 1);
  EXPECT_EQ(layout.PageCount(INT_MAX), 2 + (std::int64_t{INT_MAX} - first - 1) / more);

  // Everything, the table included, fits across the paintable width and height.
  double width = 0;
  for (double column : layout.column_widths) width += column;
  EXPECT_LE(width, layout.page.width() + 1e-6);
  EXPECT_LE(layout.header_height + (first + 1) * layout.row_height + layout.footer_height,
            layout.page.height());
  EXPECT_LE((more + 1) * layout.row_height + layout.footer_height, layout.page.height());

  ASSERT_TRUE(PrintSchedule(printer_, MakeScheduleReport(panel_)));
  EXPECT_EQ(PdfPages(Path()), 1);
  const QString text = PdfPageText(Path(), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("每期月供：3361.99"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("第 1 页 / 共 1 页")));
}

TEST_F(SchedulePrintTest, UnwritableOutputIsAFailureNotACrash) {
  Calculate("1", "3", "5.15");
  printer_.setOutputFileName(dir_.filePath(QStringLiteral("no such folder/x.pdf")));
  EXPECT_FALSE(PrintSchedule(printer_, MakeScheduleReport(panel_)));
}

}  // namespace
}  // namespace gjj

// The schedule's CSV export: the exact bytes, quoting, and no partial or clobbered file when an
// export is cancelled or fails.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "DialogFolders.h"
#include "ScheduleCsvExport.h"
#include "schedule_test_support.h"

namespace gjj {
namespace {

using schedule_test::kShortSchedules;
using schedule_test::SchedulePanelTest;
using schedule_test::ShortSchedule;
using ui_test::CancelProgressDuring;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ExpectedCsv(const ShortSchedule& schedule) {
  QByteArray csv("\xEF\xBB\xBF");
  csv += "贷款金额(万元),1\r\n贷款期限(月),3\r\n贷款利率(%),5.15\r\n";
  csv += QByteArray("还款方式,") + schedule.method + "\r\n";
  csv += QByteArray(schedule.payment_caption) + "," + schedule.summary[0] + "\r\n";
  csv += QByteArray("利息总额,") + schedule.summary[1] + "\r\n";
  csv += QByteArray("还款总额,") + schedule.summary[2] + "\r\n";
  if (schedule.summary[3]) csv += QByteArray("每月递减,") + schedule.summary[3] + "\r\n";
  csv += "\r\n期次,偿还本息,偿还利息,偿还本金,剩余本金\r\n";
  for (const auto& row : schedule.rows) {
    csv += QByteArray(row[0]) + "," + row[1] + "," + row[2] + "," + row[3] + "," + row[4] + "\r\n";
  }
  return csv;
}

class CsvExportTest : public SchedulePanelTest {
 protected:
  QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir_;
};

TEST_F(CsvExportTest, ShortSchedulesByteForByte) {
  for (const ShortSchedule& schedule : kShortSchedules) {
    SCOPED_TRACE(schedule.name);
    Calculate("1", "3", "5.15", schedule.principal);
    const QString path = PathOf("short.csv");
    const CsvExportResult result = ExportScheduleCsv(MakeScheduleReport(panel_), path);
    ASSERT_EQ(result.status, CsvExportResult::kSaved) << result.error.toStdString();
    EXPECT_EQ(ReadAll(path), ExpectedCsv(schedule));
  }
}

TEST_F(CsvExportTest, ExportActionWritesTheInputsTheRowsWereCalculatedFrom) {
  Calculate("1", "3", "5.15", true);
  // Edited after the calculation: the file must still describe the rows it holds.
  panel_.TxtLoan->setText(QStringLiteral("250"));
  panel_.RBtnBenXi->setChecked(true);
  save_path_ = PathOf("action.csv");
  Actions().ExportAction()->trigger();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ReadAll(save_path_), ExpectedCsv(kShortSchedules[1]));
  ASSERT_EQ(suggested_paths_.size(), 1u);
  EXPECT_TRUE(suggested_paths_[0].endsWith(QStringLiteral(".csv")));

  Actions().ExportAction()->trigger();  // the next export starts where the last one went
  ASSERT_EQ(suggested_paths_.size(), 2u);
  EXPECT_EQ(suggested_paths_[1], save_path_);

  save_path_.clear();  // the user cancels the dialog
  QFile::remove(PathOf("action.csv"));
  Actions().ExportAction()->trigger();
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CsvExportTest, TheNextDialogNeverStartsInAFolderWhereTheExportFailed) {
  ForgetDialogFolders();
  Calculate("1", "3", "5.15", false);
  const QString missing = PathOf("missing");  // a folder the dialog could not show either
  const auto folder_of = [](const QString& path) { return QFileInfo(path).absolutePath(); };

  save_path_ = missing + QStringLiteral("/x.csv");
  Actions().ExportAction()->trigger();
  ASSERT_EQ(messages_.size(), 1u);
  Actions().ExportAction()->trigger();  // fails again, having started elsewhere
  ASSERT_EQ(suggested_paths_.size(), 2u);
  EXPECT_EQ(suggested_paths_[1], QDir(GoodDialogFolder()).filePath(QStringLiteral("x.csv")));
  EXPECT_NE(folder_of(suggested_paths_[1]), missing);

  save_path_ = PathOf("x.csv");  // a write that works makes its folder the start
  Actions().ExportAction()->trigger();
  ASSERT_EQ(messages_.size(), 2u);
  Actions().ExportAction()->trigger();
  ASSERT_EQ(suggested_paths_.size(), 4u);
  EXPECT_EQ(suggested_paths_[3], save_path_);

  save_path_ = missing + QStringLiteral("/y.csv");  // the name kept, in the folder that worked
  Actions().ExportAction()->trigger();
  ASSERT_EQ(messages_.size(), 3u);
  save_path_.clear();
  Actions().ExportAction()->trigger();
  ASSERT_EQ(suggested_paths_.size(), 6u);
  EXPECT_EQ(suggested_paths_[5], PathOf("y.csv"));
  ForgetDialogFolders();
}

TEST_F(CsvExportTest, EveryRowIsTheTablesText) {
  struct Case {
    const char* months;
    bool principal;
  };
  for (const Case& c : {Case{"360", false}, Case{"9000", true}}) {
    SCOPED_TRACE(c.months);
    Calculate("123.45", c.months, "4.9", c.principal);
    const QString path = PathOf("long.csv");
    ASSERT_EQ(ExportScheduleCsv(MakeScheduleReport(panel_), path).status, CsvExportResult::kSaved);
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    const int table_start = c.principal ? 10 : 9;       // past the summary and the captions
    ASSERT_EQ(lines.size(), table_start + Rows() + 1);  // the last line end leaves an empty part
    for (int row = 0; row < Rows(); ++row) {
      QStringList cells;
      for (int column = 0; column < 5; ++column) cells << Cell(row, column);
      ASSERT_EQ(lines[table_start + row], (cells.join(QChar(u',')) + QStringLiteral("\r")).toUtf8())
          << "row " << row;
    }
  }
}

TEST_F(CsvExportTest, FieldsWithCommasOrQuotesAreQuoted) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"3361.99", "3361.99"},
      {"3361,99", "\"3361,99\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"每期月供", "每期月供"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvField(QString::fromUtf8(c.text)), QByteArray(c.field));
  }

  // With a decimal comma every amount becomes a quoted field, and the columns stay five.
  SetCurrentSeparators({',', '.'});
  Calculate("1", "3", "5,15");
  const QString path = PathOf("comma.csv");
  ASSERT_EQ(ExportScheduleCsv(MakeScheduleReport(panel_), path).status, CsvExportResult::kSaved);
  const QByteArray csv = ReadAll(path);
  EXPECT_TRUE(csv.contains("贷款利率(%),\"5,15\"\r\n"));
  EXPECT_TRUE(csv.contains("\r\n1,\"3361,99\",\"42,92\",\"3319,07\",\"6680,93\"\r\n"));
}

TEST_F(CsvExportTest, CancelledExportLeavesNothingBehind) {
  // 100000 rows are several megabytes: cancelling late means data was already written.
  Calculate("100", "100000", "4.9");
  const ScheduleReport report = MakeScheduleReport(panel_);
  for (const std::int64_t cancel_at : {std::int64_t{1}, std::int64_t{80000}}) {
    SCOPED_TRACE(cancel_at);
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(existing ? "over an existing file" : "new file");
      const QString path = PathOf("cancelled.csv");
      QFile::remove(path);
      if (existing) {
        ASSERT_TRUE(WriteAll(path, "keep me\r\n"));
      }
      const QStringList before = Entries();
      std::int64_t last_done = 0;
      const CsvExportResult result =
          ExportScheduleCsv(report, path, [&](std::int64_t done, std::int64_t total) {
            EXPECT_GT(done, last_done);
            EXPECT_EQ(total, 100000);
            last_done = done;
            return done < cancel_at;
          });
      EXPECT_EQ(result.status, CsvExportResult::kCancelled);
      EXPECT_EQ(Entries(), before);  // no temporary file left either
      EXPECT_EQ(QFile::exists(path), existing);
      if (existing) {
        EXPECT_EQ(ReadAll(path), QByteArray("keep me\r\n"));
      }
    }
  }
}

TEST_F(CsvExportTest, CancelInTheProgressWindowStopsALongExport) {
  Calculate("100", "50000000", "4.9", true);
  save_path_ = PathOf("long.csv");
  ASSERT_TRUE(WriteAll(save_path_, "keep me\r\n"));
  const bool progress_seen =
      CancelProgressDuring(panel_, [this] { Actions().ExportAction()->trigger(); });
  EXPECT_TRUE(progress_seen);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("long.csv")});
  EXPECT_EQ(ReadAll(save_path_), QByteArray("keep me\r\n"));
}

// Files may grow to `bytes` at most while it lives; beyond, writes fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
  bool ok_ = false;
};

TEST_F(CsvExportTest, FailedExportSaysWhyAndLosesNothing) {
  Calculate("100", "360", "4.9");
  const ScheduleReport report = MakeScheduleReport(panel_);
  const QByteArray old_contents("the file from before\r\n");

  // The folder does not exist: the system's reason, in Chinese.
  const QString missing = PathOf("no such folder/x.csv");
  CsvExportResult result = ExportScheduleCsv(report, missing);
  EXPECT_EQ(result.status, CsvExportResult::kFailed);
  EXPECT_EQ(result.error, QStringLiteral("文件或文件夹不存在"));
  EXPECT_TRUE(Entries().isEmpty());

  // The destination is a folder: nothing can replace it.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("a folder")));
  result = ExportScheduleCsv(report, PathOf("a folder"));
  EXPECT_EQ(result.status, CsvExportResult::kFailed);
  EXPECT_FALSE(result.error.isEmpty());
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("a folder")});
  EXPECT_TRUE(QDir(PathOf("a folder")).isEmpty());

  // The disk fills up half-way, over an existing file.
  const QString path = PathOf("full.csv");
  ASSERT_TRUE(WriteAll(path, old_contents));
  const QStringList before = Entries();
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    result = ExportScheduleCsv(report, path);
  }
  EXPECT_EQ(result.status, CsvExportResult::kFailed);
  EXPECT_FALSE(result.error.isEmpty());
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(ReadAll(path), old_contents);

  // Through the action the user is told where and why.
  save_path_ = missing;
  Actions().ExportAction()->trigger();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("x.csv"))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("无法导出")));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(CsvExportTest, ADiskThatFillsDuringALongExportSaysSo) {
  // Megabytes of rows, written a large block at a time: the disk takes part of the first block and
  // refuses the rest. The reason must survive the part-way write.
  Calculate("100", "40000", "4.9");
  const ScheduleReport report = MakeScheduleReport(panel_);
  CsvExportResult result;
  {
    FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.ok());
    result = ExportScheduleCsv(report, PathOf("long.csv"));
  }
  EXPECT_EQ(result.status, CsvExportResult::kFailed);
  EXPECT_EQ(result.error, QStringLiteral("文件太大，超出了系统允许的文件大小"));
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(CsvExportTest, AFailedCalculationLeavesTheReportOfTheRowsShown) {
  // Term 0 fails before the table changes, but after the result area was set up for the other
  // method: payment label switched, decline emptied and hidden.
  Calculate("1", "3", "5.15", true);
  Calculate("1", "0", "5.15", false);
  ASSERT_EQ(reports_.size(), 1u);
  ASSERT_TRUE(panel_.TxtDecline->isHidden());
  const QString path = PathOf("after-error.csv");
  ASSERT_EQ(ExportScheduleCsv(MakeScheduleReport(panel_), path).status, CsvExportResult::kSaved);
  EXPECT_EQ(ReadAll(path), ExpectedCsv(kShortSchedules[1]));
}

TEST_F(CsvExportTest, AStoppedCalculationExportsItsRowsWithoutAStaleSummary) {
  Calculate("100", "240", "5.15", true);
  Calculate("1e304", "10", "1800", true);  // overflows in period 2; the fields keep the old sums
  ASSERT_EQ(Rows(), 1);
  const QString path = PathOf("partial.csv");
  ASSERT_EQ(ExportScheduleCsv(MakeScheduleReport(panel_), path).status, CsvExportResult::kSaved);
  const QByteArray csv = ReadAll(path);
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF贷款金额(万元),1E304\r\n")) << csv.toStdString();
  EXPECT_FALSE(csv.contains("利息总额")) << csv.toStdString();
  EXPECT_TRUE(csv.endsWith("\r\n\r\n期次,偿还本息,偿还利息,偿还本金,剩余本金\r\n" +
                           ScheduleCsvRow(MakeScheduleReport(panel_), 0)));
}

}  // namespace
}  // namespace gjj

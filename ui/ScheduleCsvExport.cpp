/*
 * Writes a loan schedule report as a UTF-8 CSV file with CRLF line ends. ScheduleCsvHead gives the
 * byte order mark, a caption,value line for each input and summary field, an empty line and the
 * column captions; ScheduleCsvRow gives one table row, and both quote fields through CsvField.
 * ExportScheduleCsv gathers rows in a buffer written to a QSaveFile about every megabyte, reports
 * progress every 4096 rows and may be cancelled there, and commits only after the last write and a
 * flush succeed.
 */
#include "ScheduleCsvExport.h"

#include <QSaveFile>

#include "ScheduleExport.h"
#include "ScheduleModel.h"

namespace gjj {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr qsizetype kFlushAt = 1 << 20;        // bytes collected before each write
constexpr std::int32_t kProgressEvery = 4096;  // rows between progress calls

void AppendLine(QByteArray& out, const QString& first, const QString& second) {
  out += CsvField(first);
  out += ',';
  out += CsvField(second);
  out += kLineEnd;
}

}  // namespace

// A field is quoted only when it holds a comma, quote, CR or LF, with each inner quote doubled:
// a"b,c becomes "a""b,c".
QByteArray CsvField(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (!text.contains(QChar(u',')) && !text.contains(QChar(u'"')) && !text.contains(QChar(u'\n')) &&
      !text.contains(QChar(u'\r'))) {
    return utf8;
  }
  QByteArray quoted = utf8;
  quoted.replace('"', "\"\"");
  return '"' + quoted + '"';
}

QByteArray ScheduleCsvHead(const ScheduleReport& report) {
  QByteArray out("\xEF\xBB\xBF");
  for (const ScheduleReport::Field& field : report.inputs) {
    AppendLine(out, field.caption, field.value);
  }
  for (const ScheduleReport::Field& field : report.summary) {
    AppendLine(out, field.caption, field.value);
  }
  out += kLineEnd;
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    if (column > 0) out += ',';
    out += CsvField(ScheduleReport::Caption(column));
  }
  out += kLineEnd;
  return out;
}

QByteArray ScheduleCsvRow(const ScheduleReport& report, std::int32_t row) {
  QByteArray out;
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    if (column > 0) out += ',';
    out += CsvField(report.Cell(row, column));
  }
  out += kLineEnd;
  return out;
}

CsvExportResult ExportScheduleCsv(const ScheduleReport& report, const QString& path,
                                  const CsvProgressFn& progress) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);  // never write into the destination itself
  if (!file.open(QIODevice::WriteOnly)) return {CsvExportResult::kFailed, file.errorString()};

  const auto fail = [&file] {
    CsvExportResult result{CsvExportResult::kFailed, file.errorString()};
    file.cancelWriting();  // the temporary file goes with `file`
    return result;
  };
  QByteArray buffer = ScheduleCsvHead(report);
  buffer.reserve(kFlushAt + 4096);
  const std::int32_t rows = report.RowCount();
  for (std::int32_t row = 0; row < rows; ++row) {
    buffer += ScheduleCsvRow(report, row);
    if (buffer.size() >= kFlushAt) {
      if (file.write(buffer) != buffer.size()) return fail();
      buffer.clear();
    }
    // With 10000 rows progress is called at 4096 and 8192 with a total of 10000, never for the
    // last rows; a false answer drops the temporary file and the destination keeps its old
    // content.
    if (progress && (row + 1) % kProgressEvery == 0 && !progress(row + 1, rows)) {
      file.cancelWriting();
      return {CsvExportResult::kCancelled, {}};
    }
  }
  // commit() does not see a failure of its own final flush (it would keep a truncated file):
  // flush here, where a failure can still be caught.
  if (file.write(buffer) != buffer.size() || !file.flush()) return fail();
  if (!file.commit()) return {CsvExportResult::kFailed, file.errorString()};
  return {CsvExportResult::kSaved, {}};
}

}  // namespace gjj

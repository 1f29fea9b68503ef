// The schedule as a CSV file for spreadsheets: UTF-8 with a byte-order mark, CRLF line ends, the
// inputs and the summary as caption,value lines, a blank line, then the table with its captions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gjj {

struct ScheduleReport;

// One CSV field: quoted, with inner quotes doubled, when it holds a comma, a quote or a line break.
QByteArray CsvField(const QString& text);

// One line of cells, separated by commas, with its line end.
QByteArray CsvLine(const QStringList& cells);

// Everything before a table's rows: the byte-order mark, the caption,value lines, a blank line,
// the column captions.
QByteArray CsvHead(const std::vector<std::pair<QString, QString>>& fields,
                   const QStringList& captions);

// One table row (row 0 = period 1) with its line end.
QByteArray ScheduleCsvRow(const ScheduleReport& report, std::int32_t row);

// Called now and then with the rows written so far; returning false cancels the export.
using CsvProgressFn = std::function<bool(std::int64_t rows_written, std::int64_t rows_total)>;

struct CsvExportResult {
  enum Status { kSaved, kCancelled, kFailed };
  Status status = kFailed;
  QString error;  // why it failed, for the user
};

// Writes `head`, then row(0) .. row(rows - 1), to `path` through a temporary file in the same
// folder that replaces `path` only once complete: a cancelled or failed write leaves no file
// behind and an existing file at `path` as it was.
CsvExportResult WriteCsvFile(const QString& path, const QByteArray& head, std::int64_t rows,
                             const std::function<QByteArray(std::int64_t row)>& row,
                             const CsvProgressFn& progress = {});

// Writes the report to `path` through a temporary file in the same folder that replaces `path`
// only once complete: a cancelled or failed export leaves no file behind and an existing file at
// `path` as it was.
CsvExportResult ExportScheduleCsv(const ScheduleReport& report, const QString& path,
                                  const CsvProgressFn& progress = {});

}  // namespace gjj

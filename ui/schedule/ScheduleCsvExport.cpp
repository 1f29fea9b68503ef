#include "ScheduleCsvExport.h"

#include <QFile>
#include <exception>
#include <optional>
#include <string_view>

#include "AtomicFile.h"
#include "CsvText.h"
#include "ScheduleExport.h"
#include "ScheduleModel.h"
#include "ScheduleRows.h"

namespace gjj {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr qsizetype kFlushAt = 1 << 20;        // bytes collected before each write
constexpr std::int32_t kProgressEvery = 4096;  // rows between progress calls

// Everything before the table's rows: the byte-order mark, the inputs, the summary, the captions.
QByteArray ScheduleCsvHead(const ScheduleReport& report) {
  std::vector<std::pair<QString, QString>> fields;
  for (const auto* part : {&report.inputs, &report.summary}) {
    for (const ScheduleReport::Field& field : *part)
      fields.emplace_back(field.caption, field.value);
  }
  QStringList captions;
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    captions << ScheduleReport::Caption(column);
  }
  return CsvHead(fields, captions);
}

}  // namespace

QByteArray CsvLine(const QStringList& cells) {
  QByteArray out;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(cells[i]);
  }
  out += kLineEnd;
  return out;
}

QByteArray CsvHead(const std::vector<std::pair<QString, QString>>& fields,
                   const QStringList& captions) {
  QByteArray out("\xEF\xBB\xBF");
  for (const auto& [caption, value] : fields) out += CsvLine({caption, value});
  out += kLineEnd;
  out += CsvLine(captions);
  return out;
}

QByteArray CsvField(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return QByteArray::fromStdString(
      gjj::CsvField(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

QByteArray ScheduleCsvRow(const ScheduleReport& report, std::int32_t row) {
  // The table's texts, from one computation of the row; an unknown row gives empty cells.
  std::optional<ScheduleRow> values;
  if (row >= 0 && row < report.RowCount()) {
    try {
      values = report.Rows().Row(row);
    } catch (const std::exception&) {
      // the pass produced these rows once, so recomputing them cannot fail
    }
  }
  QByteArray out;
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    if (column > 0) out += ',';
    if (values) out += CsvField(ScheduleCellText(*values, column));
  }
  out += kLineEnd;
  return out;
}

CsvExportResult ExportScheduleCsv(const ScheduleReport& report, const QString& path,
                                  const CsvProgressFn& progress) {
  return WriteCsvFile(
      path, ScheduleCsvHead(report), report.RowCount(),
      [&report](std::int64_t row) {
        return ScheduleCsvRow(report, static_cast<std::int32_t>(row));
      },
      progress);
}

namespace {

// Writes `head` and the rows in large blocks through `write`, which says why it failed (empty:
// written). The one loop behind the device and the file versions.
CsvExportResult WriteBlocks(const std::function<QString(const QByteArray&)>& write,
                            const QByteArray& head, std::int64_t rows,
                            const std::function<QByteArray(std::int64_t row)>& row,
                            const CsvProgressFn& progress) {
  QByteArray buffer = head;
  buffer.reserve(kFlushAt + 4096);
  for (std::int64_t i = 0; i < rows; ++i) {
    buffer += row(i);
    if (buffer.size() >= kFlushAt) {
      if (QString why = write(buffer); !why.isEmpty()) return {CsvExportResult::kFailed, why};
      buffer.clear();
    }
    if (progress && (i + 1) % kProgressEvery == 0 && !progress(i + 1, rows))
      return {CsvExportResult::kCancelled, {}};
  }
  if (QString why = write(buffer); !why.isEmpty()) return {CsvExportResult::kFailed, why};
  return {CsvExportResult::kSaved, {}};
}

}  // namespace

CsvExportResult WriteCsvFile(const QString& path, const QByteArray& head, std::int64_t rows,
                             const std::function<QByteArray(std::int64_t row)>& row,
                             const CsvProgressFn& progress) {
  // Never into the destination itself; each block reaches the disk as it is written, where a
  // failure still counts and says why.
  AtomicFile file(QFile::encodeName(path).toStdString());
  const auto reason = [&file] { return QString::fromStdString(file.result().reason); };
  if (!file.Open()) return {CsvExportResult::kFailed, reason()};
  const auto write = [&file, &reason](const QByteArray& bytes) {
    return file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
               ? QString()
               : reason();
  };
  const CsvExportResult written = WriteBlocks(write, head, rows, row, progress);
  if (written.status != CsvExportResult::kSaved) return written;  // `file` drops its temporary
  if (!file.Commit()) return {CsvExportResult::kFailed, reason()};
  return written;
}

}  // namespace gjj

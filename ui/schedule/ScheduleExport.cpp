#include "ScheduleExport.h"

#include <exception>

#include "MoneyQString.h"
#include "ScheduleCaptions.h"
#include "ScheduleModel.h"
#include "ScheduleRows.h"
#include "ScheduleView.h"

namespace gjj {

std::int32_t ScheduleReport::RowCount() const {
  return rows->Count();
}

const ScheduleRows& ScheduleReport::Rows() const {
  return *rows;
}

QString ScheduleReport::Caption(int column) {
  return QString::fromUtf8(kScheduleColumns[column].caption);
}

QString ScheduleReport::Cell(std::int32_t row, int column) const {
  if (row < 0 || row >= rows->Count()) return {};
  try {
    return ScheduleCellText(rows->Row(row), column);
  } catch (const std::exception&) {
    return {};  // the pass produced these rows once, so recomputing them cannot fail
  }
}

ScheduleReport MakeScheduleReport(const ScheduleView& table, const ScheduleInputs& shown) {
  ScheduleReport report;
  report.method = shown.method;
  report.amount = shown.amount;
  report.term = shown.term;
  report.annual_rate = shown.annual_rate;

  const auto* source = qobject_cast<const ScheduleModel*>(table.SourceModel());
  report.rows = source && source->Rows().Count() > 0
                    ? std::make_shared<const ScheduleRows>(source->Rows())
                    : std::make_shared<const ScheduleRows>();
  if (report.RowCount() == 0) return report;

  // The inputs as the fields showed them when the rows were calculated: the fields may have
  // been edited since, and the report must describe the rows it holds.
  report.inputs = {{QStringLiteral("贷款金额(万元)"), shown.loan},
                   {QStringLiteral("贷款期限(月)"), shown.months},
                   {QStringLiteral("贷款利率(%)"), shown.rate},
                   {QStringLiteral("还款方式"), QString::fromUtf8(MethodCaption(shown.method))}};
  // The summary as the calculation wrote it into the fields. Not the fields themselves: a later
  // calculation that failed may have relabelled or emptied them while the table kept its rows,
  // and one that failed part-way leaves rows whose summary was never shown.
  if (!report.Rows().Complete()) return report;
  ScheduleSummary summary;
  try {
    summary = report.Rows().Summary();
  } catch (const std::exception&) {
    return report;  // cannot happen for complete rows: their pass summed them already
  }
  report.summary = {
      {QString::fromUtf8(PaymentCaption(shown.method)), MoneyQText(summary.payment)},
      {QString::fromUtf8(kTotalInterestCaption), MoneyQText(summary.total_interest)},
      {QString::fromUtf8(kTotalRepaymentCaption), MoneyQText(summary.total_repayment)}};
  if (summary.decline) {
    report.summary.push_back({QString::fromUtf8(kDeclineCaption), MoneyQText(*summary.decline)});
  }
  return report;
}

}  // namespace gjj

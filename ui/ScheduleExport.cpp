#include "ScheduleExport.h"

#include <exception>

#include "ScheduleModel.h"
#include "ScheduleRows.h"
#include "ScheduleView.h"
#include "UFrmGjj.h"
#include "UTUtils.h"

namespace gjj {
namespace {

QString Money(double value) {
  return QString::fromStdString(TUtils::MoneyText(value));
}

}  // namespace

QString MethodName(RepaymentMethod method) {
  return method == RepaymentMethod::kEqualInstallment ? QStringLiteral("等额本息")
                                                      : QStringLiteral("等额本金");
}

std::int32_t ScheduleReport::RowCount() const {
  return table->Rows().Count();
}

const ScheduleRows& ScheduleReport::Rows() const {
  return table->Rows();
}

QString ScheduleReport::Caption(int column) {
  return QString::fromUtf8(kScheduleColumns[column].caption);
}

QString ScheduleReport::Cell(std::int32_t row, int column) const {
  return table->data(table->index(row, column), Qt::DisplayRole).toString();
}

ScheduleReport MakeScheduleReport(const TFrmGjj& panel) {
  ScheduleReport report;
  const TFrmGjj::ScheduleInputs& shown = panel.ShownScheduleInputs();
  report.method = shown.method;
  report.amount = shown.amount;
  report.term = shown.term;
  report.annual_rate = shown.annual_rate;

  auto table = std::make_shared<ScheduleModel>();
  const auto* source = qobject_cast<const ScheduleModel*>(panel.LVDaiKuan->SourceModel());
  if (source && source->Rows().Count() > 0) {
    table->SetRows(std::make_unique<ScheduleRows>(source->Rows()));
  }
  report.table = std::move(table);
  if (report.RowCount() == 0) return report;

  // The inputs as the fields showed them when the rows were calculated: the fields may have
  // been edited since, and the report must describe the rows it holds.
  report.inputs = {{QStringLiteral("贷款金额(万元)"), shown.loan},
                   {QStringLiteral("贷款期限(月)"), shown.months},
                   {QStringLiteral("贷款利率(%)"), shown.rate},
                   {QStringLiteral("还款方式"), MethodName(shown.method)}};
  // The summary as the calculation wrote it into the fields. Not the fields themselves: a later
  // calculation that failed may have relabelled or emptied them while the table kept its rows,
  // and one that failed part-way leaves rows whose summary was never shown.
  if (!report.Rows().Complete()) return report;
  ScheduleSummary summary;
  try {
    summary = report.Rows().Summary();
  } catch (const std::exception&) {
    return report;  // cannot happen for rows the panel completed, which summed them already
  }
  const bool installments = shown.method == RepaymentMethod::kEqualInstallment;
  report.summary = {{installments ? QStringLiteral("每期月供") : QStringLiteral("首月月供"),
                     Money(summary.payment)},
                    {QStringLiteral("利息总额"), Money(summary.total_interest)},
                    {QStringLiteral("还款总额"), Money(summary.total_repayment)}};
  if (summary.decline)
    report.summary.push_back({QStringLiteral("每月递减"), Money(*summary.decline)});
  return report;
}

}  // namespace gjj

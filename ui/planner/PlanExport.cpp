/*
 * Turns a plan and its computed result into text for output. PlanFigureLines gives labelled key
 * figures, with the accounts' totals when the plan has accounts. PlanTableTsv copies a range of a
 * table's rows, and ExportPlanCsv writes a CSV file whose head holds the name and the figures
 * above the table's rows.
 */
#include "PlanExport.h"

#include "PlanFigures.h"
#include "PlanNames.h"
#include "PlanTableModels.h"
#include "PlannerClock.h"
#include "ScheduleClipboard.h"
#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanQueries.h"

namespace gjj {

std::vector<std::pair<QString, QString>> PlanFigureLines(const plan::Plan& plan,
                                                         const plan::KeyFigures& f, bool grouped) {
  // The pairs come in a fixed order, and grouped is passed to each MoneyText. The first due date
  // comes from the due calendar, so the date it derives is shown when the plan fixes none.
  std::vector<std::pair<QString, QString>> lines = {
      {QStringLiteral("放款日"), DateQText(plan.start)},
      {QStringLiteral("首次还款日"), DateQText(plan::DueCalendar(plan).FirstDue())},
      // As the command line's header says it: the figures differ by it.
      {QString::fromUtf8(plan::kAccrualLabel),
       QString::fromUtf8(plan::AccrualCaption(plan.accrual))},
      {QStringLiteral("首月月供"), MoneyText(f.first_payment, grouped)},
      {QStringLiteral("利息总额"), MoneyText(f.interest, grouped)},
      {QStringLiteral("还款总额"), MoneyText(f.repayment, grouped)},
      {QStringLiteral("提前还款合计"), MoneyText(f.prepaid, grouped)},
      {QStringLiteral("最后还款日"), DateQText(f.last_due)},
      {QStringLiteral("比不提前还款省息"), MoneyText(f.saved_interest, grouped)},
      {QStringLiteral("比不提前还款少还期数"), QString::number(f.saved_months)},
  };
  // Plans without accounts stop at the loan figures.
  if (!f.accounts) return lines;
  // The accounts' totals to the horizon, as the command line's summary gives them.
  const plan::AccountFigures& a = *f.accounts;
  lines.emplace_back(QStringLiteral("账户利息"), MoneyText(a.interest, grouped));
  lines.emplace_back(QStringLiteral("自付合计"), MoneyText(a.cash, grouped));
  // One closing balance per account, captioned by AccountCaption from a.who and the index.
  for (std::size_t i = 0; i < a.balances.size(); ++i)
    lines.emplace_back(AccountCaption("期末账户余额", a.who, i), MoneyText(a.balances[i], grouped));
  lines.emplace_back(QStringLiteral("净支出"), MoneyText(a.net, grouped));
  return lines;
}

QString PlanTableTsv(const std::shared_ptr<const plan::PlanResult>& result, PlanTable table,
                     int first, int last) {
  const auto model = PlainTableModel(result, table);
  // A negative first means the whole table, rows 0 to rowCount-1; for an empty table that is 0 to
  // -1.
  if (first < 0) {
    first = 0;
    last = model->rowCount() - 1;
  }
  return ScheduleClipboardText(*model, first, last);
}

CsvExportResult ExportPlanCsv(const plan::Plan& plan,
                              const std::shared_ptr<const plan::PlanResult>& result,
                              PlanTable table, const QString& path) {
  const auto model = PlainTableModel(result, table);
  // The result must be non-null here; the key figures are taken as of the planner's today.
  const plan::KeyFigures f = plan::MakeKeyFigures(*result, ToPlanDate(PlannerToday()));
  std::vector<std::pair<QString, QString>> head = {
      {QStringLiteral("名称"), OneLineName(QString::fromStdString(plan.name))}};
  for (auto& line : PlanFigureLines(plan, f, false)) head.push_back(std::move(line));
  // Each row is turned into a CSV line through the callback, by its index.
  return WriteCsvFile(
      path, CsvHead(head, model->Captions()), model->rowCount(),
      [&model](std::int64_t row) { return CsvLine(model->RowTexts(static_cast<int>(row))); });
}

}  // namespace gjj

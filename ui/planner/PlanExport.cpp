#include "PlanExport.h"

#include <QDate>

#include "PlanFigures.h"
#include "PlanNames.h"
#include "PlanTableModels.h"
#include "ScheduleClipboard.h"
#include "gjj/plan/DueCalendar.h"

namespace gjj {
QString PlanTableTsv(const std::shared_ptr<const plan::PlanResult>& result, PlanTable table,
                     int first, int last) {
  const auto model = PlainTableModel(result, table);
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
  const KeyFigures f = MakeKeyFigures(*result, ToPlanDate(QDate::currentDate()));
  const std::vector<std::pair<QString, QString>> head = {
      {QStringLiteral("名称"), OneLineName(QString::fromStdString(plan.name))},
      {QStringLiteral("放款日"), DateQText(plan.start)},
      {QStringLiteral("首次还款日"), DateQText(plan::DueCalendar(plan).FirstDue())},
      {QStringLiteral("首月月供"), MoneyText(f.first_payment, false)},
      {QStringLiteral("利息总额"), MoneyText(f.interest, false)},
      {QStringLiteral("还款总额"), MoneyText(f.repayment, false)},
      {QStringLiteral("提前还款合计"), MoneyText(f.prepaid, false)},
      {QStringLiteral("最后还款日"), DateQText(f.last_due)},
      {QStringLiteral("比不提前还款省息"), MoneyText(f.saved_interest, false)},
      {QStringLiteral("比不提前还款少还期数"), QString::number(f.saved_months)},
  };
  return WriteCsvFile(
      path, CsvHead(head, model->Captions()), model->rowCount(),
      [&model](std::int64_t row) { return CsvLine(model->RowTexts(static_cast<int>(row))); });
}

}  // namespace gjj

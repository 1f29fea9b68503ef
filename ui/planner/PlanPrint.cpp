#include "PlanPrint.h"

#include <QDate>
#include <QTextDocument>

#include "PlanFigures.h"
#include "PlanNames.h"
#include "PlanTableModels.h"
#include "gjj/plan/DueCalendar.h"

namespace gjj {

std::unique_ptr<QTextDocument> MakePlanDocument(
    const plan::Plan& plan, const std::shared_ptr<const plan::PlanResult>& result,
    PlanTable table) {
  const auto model = PlainTableModel(result, table);
  const KeyFigures f = MakeKeyFigures(*result, ToPlanDate(QDate::currentDate()));
  QString html = QStringLiteral("<h2>贷款方案 %1</h2><p>")
                     .arg(OneLineName(QString::fromStdString(plan.name)).toHtmlEscaped());
  const std::pair<QString, QString> lines[] = {
      {QStringLiteral("放款日"), DateQText(plan.start)},
      {QStringLiteral("首次还款日"), DateQText(plan::DueCalendar(plan).FirstDue())},
      {QStringLiteral("首月月供"), GroupedFenText(f.first_payment)},
      {QStringLiteral("利息总额"), GroupedFenText(f.interest)},
      {QStringLiteral("还款总额"), GroupedFenText(f.repayment)},
      {QStringLiteral("最后还款日"), DateQText(f.last_due)},
      {QStringLiteral("比不提前还款"), QStringLiteral("省息 %1 元，少还 %2 期")
                                           .arg(GroupedFenText(f.saved_interest))
                                           .arg(f.saved_months)},
  };
  for (const auto& [caption, value] : lines)
    html += caption + QStringLiteral("：") + value.toHtmlEscaped() + QStringLiteral("<br>");
  html += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><thead><tr>");
  for (const QString& caption : model->Captions())
    html += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
  html += QStringLiteral("</tr></thead>");
  for (int row = 0; row < model->rowCount(); ++row) {
    html += QStringLiteral("<tr>");
    for (const QString& cell : model->RowTexts(row))
      html +=
          QStringLiteral("<td align=\"right\">") + cell.toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(QFont(QStringLiteral("AR PL UMing CN"), 7));
  document->setHtml(html);
  return document;
}

void PrintPlan(QPagedPaintDevice& printer, const QTextDocument& document) {
  // print() lays the document out on the printer's pages; the table's head row repeats.
  std::unique_ptr<QTextDocument> copy(document.clone());
  copy->print(&printer);
}

}  // namespace gjj

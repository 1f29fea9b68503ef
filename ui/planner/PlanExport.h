// The planner's tables leaving the window: copied as tab-separated text and exported as CSV by
// the calculator's own writers (byte-order mark, CRLF, written atomically), with money plain.
#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "PlanFigures.h"
#include "PlanTableModels.h"
#include "ScheduleCsvExport.h"
#include "gjj/plan/PlanQueries.h"
#include "gjj/plan/PlanResult.h"

namespace gjj {

// The plan's dates and key figures as caption and value, in the order copies, files and
// printouts give them; money grouped or plain. A plan with accounts adds their totals to the
// horizon: 账户利息, 自付合计, each 期末账户余额 and 净支出.
std::vector<std::pair<QString, QString>> PlanFigureLines(const plan::Plan& plan,
                                                         const plan::KeyFigures& figures,
                                                         bool grouped);

// Rows first..last (all when first < 0) of the table with its captions, tab-separated.
QString PlanTableTsv(const std::shared_ptr<const plan::PlanResult>& result, PlanTable table,
                     int first = -1, int last = -1);

// The plan's name, dates and key figures as caption,value lines, then the table.
CsvExportResult ExportPlanCsv(const plan::Plan& plan,
                              const std::shared_ptr<const plan::PlanResult>& result,
                              PlanTable table, const QString& path);

}  // namespace gjj

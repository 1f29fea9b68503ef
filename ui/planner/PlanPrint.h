// The plan on paper or PDF: its name and key figures, then the table shown (明细 or 年度) with
// its captions repeated at the top of every page. Money plain, as in the files.
#pragma once

#include <QString>
#include <memory>

#include "PlanExport.h"
#include "gjj/plan/PlanResult.h"

class QPagedPaintDevice;
class QTextDocument;

namespace gjj {

// The printout as a document (an HTML table), ready to print or preview.
std::unique_ptr<QTextDocument> MakePlanDocument(
    const plan::Plan& plan, const std::shared_ptr<const plan::PlanResult>& result, PlanTable table);

// Prints it on `printer` (paper or a PDF file); the pages follow the printer's page layout.
void PrintPlan(QPagedPaintDevice& printer, const QTextDocument& document);

}  // namespace gjj

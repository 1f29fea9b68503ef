// The plan on paper or PDF: its name and key figures, then the table shown (明细 or 年度). Pages
// are painted one at a time straight from the table, never laid out as one document: a plan of
// many parts and long terms costs the pages it has, not a copy of itself. Columns that do not fit
// across a page go on to the pages after, each with the table's first columns (期次 and 还款日,
// or 年份) again so that its rows can be read alone. Money plain, as in the files.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "PlanTableModels.h"
#include "gjj/plan/PlanResult.h"

class QPagedPaintDevice;
class QPageLayout;

namespace gjj {

// Beyond this a printout is refused: the preview keeps every page it shows.
inline constexpr int kMaxPlanPrintPages = 500;

// What goes on paper: the heading and the table.
struct PlanPrintout {
  QString title;                                     // "贷款方案 我的房贷"
  std::vector<std::pair<QString, QString>> figures;  // caption and value
  std::shared_ptr<const PlanTableModel> table;       // plain money
  int key_columns = 1;                               // repeated on every page across
};

PlanPrintout MakePlanPrintout(const plan::Plan& plan,
                              const std::shared_ptr<const plan::PlanResult>& result,
                              PlanTable table);

// Where everything goes on the pages of one printer, in its device pixels.
struct PlanPageLayout {
  QFont title_font;
  QFont text_font;
  double page_width = 0;
  double page_height = 0;
  double title_height = 0;
  double line_height = 0;     // a line of the figures
  double header_height = 0;   // title and figures: first page only
  double caption_height = 0;  // the captions' row, two lines
  double row_height = 0;
  double footer_height = 0;
  double padding = 0;
  std::vector<double> widths;           // of every column
  std::vector<std::vector<int>> bands;  // the columns of each page across, key columns first
  int first_page_rows = 1;
  int rows_per_page = 1;
  int row_blocks = 1;  // pages down

  int PageCount() const { return row_blocks * static_cast<int>(bands.size()); }
  // The rows of block `block`: first and how many.
  std::pair<int, int> Rows(int block, int rows) const;
};

PlanPageLayout LayOutPlanPages(QPagedPaintDevice& printer, const PlanPrintout& printout);

// The pages of the printout on the planner's paper (A4 across, 12 mm margins).
QPageLayout PlanPaper();
int PlanPrintPages(const PlanPrintout& printout);

// Paints the printout on `printer` (paper, a PDF file or the preview), page by page, calling
// `progress(pages done, pages)` after each; a false answer stops it. False when stopped, refused
// (over kMaxPlanPrintPages: one page says so) or the printer failed.
bool PrintPlan(QPagedPaintDevice& printer, const PlanPrintout& printout,
               const std::function<bool(int, int)>& progress = {});

}  // namespace gjj

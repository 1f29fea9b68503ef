// The schedule on paper or PDF: a title, the inputs and the summary on the first page, then the
// table with its captions repeated on every page and "第 N 页 / 共 M 页" under each page.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <array>
#include <cstdint>

class QPagedPaintDevice;

namespace gjj {

struct ScheduleReport;

// The printouts' typeface at `points`, and the shade of their captions' row.
QFont PrintFont(double points, bool bold);
inline const QColor kPrintCaptionShade(0xe8, 0xe8, 0xe8);

// Beyond this a printout is refused: thousands of pages would freeze the preview.
inline constexpr std::int32_t kMaxPrintRows = 100'000;

// Where everything goes on the pages of a printer (or a PDF writer), in its device pixels.
struct SchedulePrintLayout {
  QRectF page;  // the paintable area, origin at its top left
  QFont title_font;
  QFont text_font;
  double title_height = 0;
  double line_height = 0;    // one line of the inputs and the summary
  double header_height = 0;  // title, inputs and summary: first page only
  double row_height = 0;     // a table row, the captions' too
  double footer_height = 0;  // the page number
  std::array<double, 5> column_widths{};
  int first_page_rows = 1;
  int rows_per_page = 1;

  int PageCount(std::int64_t rows) const;
  // The first row on `page` (0-based) and how many rows it holds.
  std::int64_t FirstRow(int page) const;
  int RowsOnPage(int page, std::int64_t rows) const;
};

SchedulePrintLayout MakeSchedulePrintLayout(QPagedPaintDevice& printer,
                                            const ScheduleReport& report);

// Paints the whole report onto `printer`, page by page. False when the printer could not be
// started or a page could not be added.
bool PrintSchedule(QPagedPaintDevice& printer, const ScheduleReport& report);

}  // namespace gjj

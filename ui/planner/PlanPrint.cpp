#include "PlanPrint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "PlanExport.h"
#include "PlanNames.h"
#include "PlannerClock.h"
#include "SchedulePrint.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanQueries.h"

namespace gjj {
namespace {

constexpr double kTitlePoints = 13;
constexpr double kTextPoints = 7.5;
// Column widths are measured on this many rows at most, spread over the table: money is widest
// early (the balances) and notes come anywhere, so the rows measured run from first to last.
constexpr int kMeasuredRows = 120;

QString Text(const PlanTableModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

Qt::Alignment AlignmentOf(const PlanTableModel& model, int column) {
  const auto align =
      model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
  return ((align & Qt::AlignLeft) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

// Paints one page: the heading on the first, the captions' row, the rows, the page number.
void PaintPage(QPainter& painter, const PlanPageLayout& layout, const PlanPrintout& printout,
               int page, int pages) {
  const PlanTableModel& model = *printout.table;
  const int block = page / static_cast<int>(layout.bands.size());
  const std::vector<int>& band = layout.bands[static_cast<std::size_t>(page) % layout.bands.size()];
  double top = 0;
  if (page == 0) {
    painter.setFont(layout.title_font);
    painter.drawText(QRectF(0, 0, layout.page_width, layout.title_height),
                     Qt::AlignLeft | Qt::AlignVCenter, printout.title);
    painter.setFont(layout.text_font);
    const double half = layout.page_width / 2;
    const std::size_t per_column = (printout.figures.size() + 1) / 2;
    for (std::size_t i = 0; i < printout.figures.size(); ++i) {
      const auto& [caption, value] = printout.figures[i];
      const double x = i < per_column ? 0 : half;
      const double y =
          layout.title_height +
          static_cast<double>(i < per_column ? i : i - per_column) * layout.line_height;
      painter.drawText(QRectF(x, y, half, layout.line_height), Qt::AlignLeft | Qt::AlignVCenter,
                       caption + QStringLiteral("：") + value);
    }
    top = layout.header_height;
  }
  painter.setFont(layout.text_font);
  const auto [first, count] = layout.Rows(block, model.rowCount());
  double width = 0;
  for (const int column : band) width += layout.widths[static_cast<std::size_t>(column)];
  const double height = layout.caption_height + count * layout.row_height;
  painter.fillRect(QRectF(0, top, width, layout.caption_height), kPrintCaptionShade);

  double left = 0;
  for (const int column : band) {
    const double w = layout.widths[static_cast<std::size_t>(column)];
    const QRectF caption(left + layout.padding, top, w - 2 * layout.padding, layout.caption_height);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextWordWrap,
                     model.headerData(column, Qt::Horizontal).toString());
    const Qt::Alignment align = AlignmentOf(model, column);
    // Figures fit the width measured for them; a note too long for its column (they are left
    // aligned, as dates are) ends in "…" rather than running into the next.
    const bool text = (align & Qt::AlignLeft) != 0;
    double y = top + layout.caption_height;
    const QFontMetricsF metrics(layout.text_font, painter.device());
    for (int row = first; row < first + count; ++row) {
      const QRectF cell(left + layout.padding, y, w - 2 * layout.padding, layout.row_height);
      const QString shown = Text(model, row, column);
      painter.drawText(cell, static_cast<int>(align),
                       text ? metrics.elidedText(shown, Qt::ElideRight, cell.width()) : shown);
      y += layout.row_height;
    }
    painter.drawLine(QLineF(left, top, left, top + height));
    left += w;
  }
  painter.drawLine(QLineF(left, top, left, top + height));
  for (int line = 0; line <= count + 1; ++line) {
    const double y = line == 0 ? top : top + layout.caption_height + (line - 1) * layout.row_height;
    painter.drawLine(QLineF(0, y, width, y));
  }

  QString footer = QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(pages);
  if (layout.bands.size() > 1) {
    footer += QStringLiteral("（第 %1–%2 行，第 %3 组列，共 %4 组）")
                  .arg(first + 1)
                  .arg(first + count)
                  .arg(page % layout.bands.size() + 1)
                  .arg(layout.bands.size());
  }
  painter.drawText(
      QRectF(0, layout.page_height - layout.footer_height, layout.page_width, layout.footer_height),
      Qt::AlignHCenter | Qt::AlignBottom, footer);
}

}  // namespace

PlanPrintout MakePlanPrintout(const plan::Plan& plan,
                              const std::shared_ptr<const plan::PlanResult>& result,
                              PlanTable table) {
  PlanPrintout printout;
  printout.title =
      QStringLiteral("贷款方案 %1").arg(OneLineName(QString::fromStdString(plan.name)));
  printout.figures =
      PlanFigureLines(plan, plan::MakeKeyFigures(*result, ToPlanDate(PlannerToday())), true);
  printout.table = PlainTableModel(result, table);
  printout.key_columns = table == PlanTable::kRows ? 2 : 1;  // 期次 and 还款日, or 年份
  return printout;
}

std::pair<int, int> PlanPageLayout::Rows(int block, int rows) const {
  const int first = block == 0 ? 0 : first_page_rows + (block - 1) * rows_per_page;
  const int room = block == 0 ? first_page_rows : rows_per_page;
  return {std::min(first, rows), std::clamp(rows - first, 0, room)};
}

PlanPageLayout LayOutPlanPages(QPagedPaintDevice& printer, const PlanPrintout& printout) {
  const PlanTableModel& model = *printout.table;
  PlanPageLayout layout;
  const QRect paint = printer.pageLayout().paintRectPixels(printer.logicalDpiY());
  layout.page_width = paint.width();
  layout.page_height = paint.height();
  layout.title_font = PrintFont(kTitlePoints, true);
  layout.text_font = PrintFont(kTextPoints, false);
  const QFontMetricsF title(layout.title_font, &printer);
  const QFontMetricsF text(layout.text_font, &printer);
  layout.title_height = title.height() * 1.8;
  layout.line_height = text.height() * 1.4;
  const auto figure_lines = static_cast<double>((printout.figures.size() + 1) / 2);
  layout.header_height = layout.title_height + (figure_lines + 0.5) * layout.line_height;
  layout.row_height = text.height() * 1.4;
  layout.caption_height = text.height() * 2.6;
  layout.footer_height = text.height() * 2.2;
  layout.padding = text.height() * 0.3;

  // Each column as wide as its widest word of the caption (captions wrap: "贷款1" over "月供")
  // and its widest text among the rows measured; none wider than a page.
  const int columns = model.columnCount();
  const int rows = model.rowCount();
  const int step = std::max(1, rows / kMeasuredRows);
  layout.widths.assign(static_cast<std::size_t>(columns), 0);
  for (int c = 0; c < columns; ++c) {
    double widest = 0;
    for (const QString& word : model.headerData(c, Qt::Horizontal).toString().split(u' '))
      widest = std::max(widest, text.horizontalAdvance(word));
    for (int r = 0; r < rows; r += step)
      widest = std::max(widest, text.horizontalAdvance(Text(model, r, c)));
    if (rows > 0) widest = std::max(widest, text.horizontalAdvance(Text(model, rows - 1, c)));
    layout.widths[static_cast<std::size_t>(c)] = std::ceil(widest + 2 * layout.padding + 1);
  }
  // The key columns start every page across; the others fill each page in turn.
  const int keys = std::min(printout.key_columns, columns);
  double key_width = 0;
  for (int c = 0; c < keys; ++c) key_width += layout.widths[static_cast<std::size_t>(c)];
  const double room = std::max(layout.page_width - key_width, layout.page_width / 4);
  for (int c = keys; c < columns; ++c) {
    auto& w = layout.widths[static_cast<std::size_t>(c)];
    w = std::min(w, room);
  }
  std::vector<int> band;
  double used = 0;
  for (int c = keys; c < columns; ++c) {
    const double w = layout.widths[static_cast<std::size_t>(c)];
    if (!band.empty() && used + w > room) {
      layout.bands.push_back(band);
      band.clear();
      used = 0;
    }
    band.push_back(c);
    used += w;
  }
  if (!band.empty() || layout.bands.empty()) layout.bands.push_back(band);
  for (auto& each : layout.bands)
    for (int c = keys - 1; c >= 0; --c) each.insert(each.begin(), c);

  const double table_room = layout.page_height - layout.footer_height - layout.caption_height;
  layout.first_page_rows = std::max(
      1, static_cast<int>(std::floor((table_room - layout.header_height) / layout.row_height)));
  layout.rows_per_page = std::max(1, static_cast<int>(std::floor(table_room / layout.row_height)));
  layout.row_blocks =
      rows <= layout.first_page_rows
          ? 1
          : 1 + (rows - layout.first_page_rows + layout.rows_per_page - 1) / layout.rows_per_page;
  return layout;
}

QPageLayout PlanPaper() {
  // The plan's table is wide: landscape fits a two-part plan's columns.
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                     QPageLayout::Millimeter);
}

int PlanPrintPages(const PlanPrintout& printout) {
  // Laid out for a PDF of the planner's paper; nothing is written.
  QBuffer nowhere;
  nowhere.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&nowhere);
  pdf.setResolution(1200);
  pdf.setPageLayout(PlanPaper());
  return LayOutPlanPages(pdf, printout).PageCount();
}

bool PrintPlan(QPagedPaintDevice& printer, const PlanPrintout& printout,
               const std::function<bool(int, int)>& progress) {
  const PlanPageLayout layout = LayOutPlanPages(printer, printout);
  const int pages = layout.PageCount();
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QPen pen(Qt::black);
  pen.setWidthF(printer.logicalDpiY() / 300.0);
  painter.setPen(pen);
  if (pages > kMaxPlanPrintPages) {
    // Paper of another size or turned upright than the planner checked: said on the page.
    painter.setFont(layout.text_font);
    painter.drawText(
        QRectF(0, 0, layout.page_width, layout.page_height), Qt::TextWordWrap,
        QStringLiteral("这张表在这种纸上共需 %1 页，超过了打印的上限 %2 页，未打印。\n"
                       "请换用横向或较大的纸，改打印“年度”表，或用“导出 CSV…”保存全部明细。")
            .arg(pages)
            .arg(kMaxPlanPrintPages));
    painter.end();
    return false;
  }
  for (int page = 0; page < pages; ++page) {
    if (page > 0 && !printer.newPage()) return false;
    PaintPage(painter, layout, printout, page, pages);
    if (progress && !progress(page + 1, pages)) {
      painter.end();
      return false;
    }
  }
  return painter.end();
}

}  // namespace gjj

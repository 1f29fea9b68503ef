#include "SchedulePrint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ScheduleExport.h"
#include "ScheduleModel.h"

namespace gjj {
namespace {

constexpr double kTitlePoints = 16;
constexpr double kTextPoints = 10;

QString FieldLine(const ScheduleReport::Field& field) {
  return field.caption + QStringLiteral("：") + field.value;
}

// Rows of cells; the captions' row is shaded. `texts(column)` gives the text of each cell.
template <class Texts>
void PaintRow(QPainter& painter, const SchedulePrintLayout& layout, double top, Texts&& texts) {
  const double padding = layout.row_height * 0.25;
  double left = 0;
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    const QRectF cell(left, top, layout.column_widths[column], layout.row_height);
    painter.drawRect(cell);
    painter.drawText(cell.adjusted(padding, 0, -padding, 0),
                     static_cast<int>(kScheduleColumns[column].alignment | Qt::AlignVCenter),
                     texts(column));
    left += layout.column_widths[column];
  }
}

}  // namespace

QFont PrintFont(double points, bool bold) {
  QFont font(QStringLiteral("宋体"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

int SchedulePrintLayout::PageCount(std::int64_t rows) const {
  if (rows <= first_page_rows) return 1;
  const std::int64_t rest = rows - first_page_rows;
  return static_cast<int>(1 + (rest + rows_per_page - 1) / rows_per_page);
}

std::int64_t SchedulePrintLayout::FirstRow(int page) const {
  return page == 0 ? 0 : first_page_rows + std::int64_t{page - 1} * rows_per_page;
}

int SchedulePrintLayout::RowsOnPage(int page, std::int64_t rows) const {
  const std::int64_t room = page == 0 ? first_page_rows : rows_per_page;
  return static_cast<int>(std::clamp<std::int64_t>(rows - FirstRow(page), 0, room));
}

SchedulePrintLayout MakeSchedulePrintLayout(QPagedPaintDevice& printer,
                                            const ScheduleReport& report) {
  SchedulePrintLayout layout;
  const QRect paint = printer.pageLayout().paintRectPixels(printer.logicalDpiY());
  layout.page = QRectF(0, 0, paint.width(), paint.height());
  layout.title_font = PrintFont(kTitlePoints, true);
  layout.text_font = PrintFont(kTextPoints, false);
  const QFontMetricsF title(layout.title_font, &printer);
  const QFontMetricsF text(layout.text_font, &printer);

  layout.title_height = title.height() * 2;
  layout.line_height = text.height() * 1.5;
  const std::size_t lines = std::max(report.inputs.size(), report.summary.size());
  layout.header_height =
      layout.title_height + (static_cast<double>(lines) + 1) * layout.line_height;
  layout.row_height = text.height() * 1.6;
  layout.footer_height = text.height() * 2.5;

  double design_width = 0;
  for (const ScheduleColumn& column : kScheduleColumns) design_width += column.width;
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    layout.column_widths[column] =
        layout.page.width() * kScheduleColumns[column].width / design_width;
  }

  const double table_room = layout.page.height() - layout.footer_height - layout.row_height;
  layout.first_page_rows = std::max(
      1, static_cast<int>(std::floor((table_room - layout.header_height) / layout.row_height)));
  layout.rows_per_page = std::max(1, static_cast<int>(std::floor(table_room / layout.row_height)));
  return layout;
}

bool PrintSchedule(QPagedPaintDevice& printer, const ScheduleReport& report) {
  const SchedulePrintLayout layout = MakeSchedulePrintLayout(printer, report);
  const std::int64_t rows = report.RowCount();
  const int pages = layout.PageCount(rows);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QPen pen(Qt::black);
  pen.setWidthF(printer.logicalDpiY() / 200.0);
  painter.setPen(pen);

  for (int page = 0; page < pages; ++page) {
    if (page > 0 && !printer.newPage()) return false;
    double top = 0;
    if (page == 0) {
      painter.setFont(layout.title_font);
      painter.drawText(QRectF(0, 0, layout.page.width(), layout.title_height), Qt::AlignCenter,
                       QStringLiteral("公积金贷款 还款明细"));
      painter.setFont(layout.text_font);
      const double half = layout.page.width() / 2;
      const auto paint_column = [&](const std::vector<ScheduleReport::Field>& fields, double left) {
        double y = layout.title_height;
        for (const ScheduleReport::Field& field : fields) {
          painter.drawText(QRectF(left, y, half, layout.line_height),
                           Qt::AlignLeft | Qt::AlignVCenter, FieldLine(field));
          y += layout.line_height;
        }
      };
      paint_column(report.inputs, 0);
      paint_column(report.summary, half);
      top = layout.header_height;
    }
    painter.setFont(layout.text_font);
    painter.setBrush(kPrintCaptionShade);
    PaintRow(painter, layout, top, [](int column) { return ScheduleReport::Caption(column); });
    painter.setBrush(Qt::NoBrush);
    top += layout.row_height;

    const std::int64_t first = layout.FirstRow(page);
    const int count = layout.RowsOnPage(page, rows);
    for (int i = 0; i < count; ++i) {
      const auto row = static_cast<std::int32_t>(first + i);
      PaintRow(painter, layout, top, [&](int column) { return report.Cell(row, column); });
      top += layout.row_height;
    }

    painter.drawText(QRectF(0, layout.page.height() - layout.footer_height, layout.page.width(),
                            layout.footer_height),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(pages));
  }
  return painter.end();
}

}  // namespace gjj

// The module behind DeferredViews.h: charts (Qt Charts) and the print preview (Qt Print Support).
// Of the program's code it links the chart pieces alone, which keep no state: whatever else it
// needs comes through its calls.
#include "DeferredViews.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QValueAxis>
#include <algorithm>
#include <limits>

#include "ChartParts.h"

namespace gjj {
namespace {

QChart* ChartOf(const QWidget* widget) {
  const auto* view = qobject_cast<const QChartView*>(widget);
  return view != nullptr ? view->chart() : nullptr;
}

// The line of curve `index`: the series itself, or the top of its band.
QLineSeries* Curve(const QChart* chart, int index) {
  QAbstractSeries* series = chart->series().value(index);
  if (auto* band = qobject_cast<QAreaSeries*>(series)) return band->upperSeries();
  return qobject_cast<QLineSeries*>(series);
}

// What of the request a refit needs again, kept on the chart.
constexpr char kXSteps[] = "gjj_x_steps";
constexpr char kYMargin[] = "gjj_y_margin";

// Both axes around every point of every curve, as the chart's request asked.
void FitAllAxes(QChart* chart) {
  QList<const QLineSeries*> lines;
  for (int index = 0; const QLineSeries* line = Curve(chart, index); ++index) lines.append(line);
  FitAxes(chart, lines);
  auto* x_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  auto* y_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  x_axis->setTickInterval(
      RoundStep((x_axis->max() - x_axis->min()) / chart->property(kXSteps).toInt()));
  const double margin = chart->property(kYMargin).toDouble();
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  for (const QLineSeries* line : lines)
    for (const QPointF& point : line->points()) {
      low = std::min(low, point.y());
      high = std::max(high, point.y());
    }
  if (margin > 0 && low <= high) {
    y_axis->setRange(std::max(0.0, low - margin), high + margin);
    y_axis->applyNiceNumbers();
  }
}

// A chart view reads as a chart with its name, not as an empty scroll area.
QAccessibleInterface* ChartViewAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QChartView")) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

QWidget* MakeChart(const ChartRequest& request) {
  // The module stays loaded once loaded, so the factory stays valid.
  static const bool installed = (QAccessible::installFactory(&ChartViewAccessible), true);
  (void)installed;
  QChart* chart = MakeValueChart(request.title, request.x_title, request.y_title);
  chart->setProperty(kXSteps, std::max(request.x_steps, 1));
  chart->setProperty(kYMargin, request.y_margin);
  if (auto* y_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)))
    y_axis->setLabelFormat(QStringLiteral("%.%1f").arg(std::clamp(request.y_decimals, 0, 6)));
  const QLineSeries* below = nullptr;  // the top of the band before, when stacked
  for (const ChartCurve& curve : request.curves) {
    auto* line = new QLineSeries;
    line->append(curve.points);
    QAbstractSeries* series = line;
    if (request.style == ChartRequest::Style::kStacked) {
      QLineSeries* bottom = nullptr;
      if (below != nullptr) {
        bottom = new QLineSeries;
        bottom->append(below->points());
      }
      auto* band = new QAreaSeries(line, bottom);
      line->setParent(band);
      if (bottom != nullptr) bottom->setParent(band);
      series = band;
      below = line;
    }
    series->setName(curve.name);
    AttachSeries(chart, series);
  }
  FitAllAxes(chart);
  return MakeChartView(chart, QSize(440, 380));
}

void SetCurve(QWidget* widget, int index, const QList<QPointF>& points) {
  QChart* chart = ChartOf(widget);
  QLineSeries* line = chart != nullptr ? Curve(chart, index) : nullptr;
  if (line == nullptr) return;
  line->replace(points);
  // The next band of a stack starts from this curve.
  if (auto* next = qobject_cast<QAreaSeries*>(chart->series().value(index + 1))) {
    if (next->lowerSeries() != nullptr) next->lowerSeries()->replace(points);
  }
  FitAllAxes(chart);
}

QList<QPointF> CurvePoints(const QWidget* widget, int index) {
  const QChart* chart = ChartOf(widget);
  const QLineSeries* line = chart != nullptr ? Curve(chart, index) : nullptr;
  return line != nullptr ? line->points() : QList<QPointF>();
}

void SetFaded(QWidget* widget, bool faded) {
  QChart* chart = ChartOf(widget);
  if (chart == nullptr) return;
  // A disabled view keeps drawing its chart as it was: the fading is what shows.
  chart->setOpacity(faded ? 0.35 : 1.0);
  widget->setEnabled(!faded);
}

void PrintPreviewOn(QWidget* parent, const QString& document, const QPageLayout& layout,
                    const std::function<void(QPagedPaintDevice&)>& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document);
  printer.setPageLayout(layout);
  QPrintPreviewDialog preview(&printer, parent);
  // Room for a page across, wider for a page on its side.
  if (layout.orientation() == QPageLayout::Landscape) {
    preview.resize(1000, 760);
  } else {
    preview.resize(900, 720);
  }
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                   [&paint](QPrinter* target) { paint(*target); });
  preview.exec();
}

void PrintPreview(QWidget* parent, const QString& document,
                  const std::function<void(QPagedPaintDevice&)>& paint) {
  PrintPreviewOn(parent, document,
                 QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter),
                 paint);
}

}  // namespace
}  // namespace gjj

extern "C" Q_DECL_EXPORT const gjj::DeferredViews* gjj_deferred_views() {
  static const gjj::DeferredViews views{
      sizeof(gjj::DeferredViews), &gjj::MakeChart, &gjj::SetCurve,      &gjj::CurvePoints,
      &gjj::PrintPreview,         &gjj::SetFaded,  &gjj::PrintPreviewOn};
  return &views;
}

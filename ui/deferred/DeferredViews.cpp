// The module behind DeferredViews.h: charts (Qt Charts) and the print preview (Qt Print Support).
// It links no library of the program, so it holds no state of its own: whatever it needs comes
// through its calls.
#include "DeferredViews.h"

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
#include <cmath>
#include <limits>

namespace gjj {
namespace {

QValueAxis* MakeAxis(const QString& title) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  return axis;
}

// The 1, 2, 2.5 or 5 times a power of ten nearest to `step`.
double RoundStep(double step) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(std::max(step, 1.0))));
  double best = magnitude;
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (std::fabs(factor * magnitude - step) < std::fabs(best - step)) best = factor * magnitude;
  }
  return best;
}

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

// Both axes around every point of every curve, zero included.
void FitAxes(QChart* chart) {
  double x_min = std::numeric_limits<double>::max();
  double x_max = std::numeric_limits<double>::lowest();
  double y_min = 0;
  double y_max = 0;
  for (int index = 0; const QLineSeries* line = Curve(chart, index); ++index) {
    for (const QPointF& point : line->points()) {
      x_min = std::min(x_min, point.x());
      x_max = std::max(x_max, point.x());
      y_min = std::min(y_min, point.y());
      y_max = std::max(y_max, point.y());
    }
  }
  // A money value a hair below zero shows as 0.00, and so it is drawn.
  if (y_min > -0.005) y_min = 0;
  if (x_min > x_max) x_min = x_max = 1;
  if (x_max <= x_min) x_max = x_min + 1;
  if (y_max <= y_min) y_max = y_min + 1;
  auto* x_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  auto* y_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  x_axis->setRange(x_min, x_max);
  // Labels at round numbers from 0, whatever the first and last x.
  x_axis->setTickType(QValueAxis::TicksDynamic);
  x_axis->setTickAnchor(0);
  x_axis->setTickInterval(RoundStep((x_max - x_min) / 6));
  y_axis->setRange(y_min, y_max);
  y_axis->applyNiceNumbers();
}

QWidget* MakeChart(const ChartSpec& spec) {
  auto* chart = new QChart;
  chart->setTitle(spec.title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->addAxis(MakeAxis(spec.x_title), Qt::AlignBottom);
  chart->addAxis(MakeAxis(spec.y_title), Qt::AlignLeft);
  const QLineSeries* below = nullptr;  // the top of the band before, when stacked
  for (const ChartCurve& curve : spec.curves) {
    auto* line = new QLineSeries;
    line->append(curve.points);
    QAbstractSeries* series = line;
    if (spec.style == ChartSpec::Style::kStacked) {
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
    chart->addSeries(series);
    for (QAbstractAxis* axis : chart->axes()) series->attachAxis(axis);
  }
  FitAxes(chart);
  auto* view = new QChartView(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(440, 380);
  return view;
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
  FitAxes(chart);
}

QList<QPointF> CurvePoints(const QWidget* widget, int index) {
  const QChart* chart = ChartOf(widget);
  const QLineSeries* line = chart != nullptr ? Curve(chart, index) : nullptr;
  return line != nullptr ? line->points() : QList<QPointF>();
}

void PrintPreview(QWidget* parent, const QString& document,
                  const std::function<void(QPagedPaintDevice&)>& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  QPrintPreviewDialog preview(&printer, parent);
  preview.resize(900, 720);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                   [&paint](QPrinter* target) { paint(*target); });
  preview.exec();
}

}  // namespace
}  // namespace gjj

extern "C" Q_DECL_EXPORT const gjj::DeferredViews* gjj_deferred_views() {
  static const gjj::DeferredViews views{sizeof(gjj::DeferredViews), &gjj::MakeChart, &gjj::SetCurve,
                                        &gjj::CurvePoints, &gjj::PrintPreview};
  return &views;
}

// The module behind DeferredViews.h: charts (Qt Charts) and the print preview (Qt Print Support).
// Of the program's code it links the chart pieces alone, which keep no state: whatever else it
// needs comes through its calls.
#include "DeferredViews.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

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

// Both axes around every point of every curve.
void FitAllAxes(QChart* chart) {
  QList<const QLineSeries*> lines;
  for (int index = 0; const QLineSeries* line = Curve(chart, index); ++index) lines.append(line);
  FitAxes(chart, lines);
}

QWidget* MakeChart(const ChartSpec& spec) {
  QChart* chart = MakeValueChart(spec.title, spec.x_title, spec.y_title);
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

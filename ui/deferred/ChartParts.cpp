#include "ChartParts.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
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

}  // namespace

QChart* MakeValueChart(const QString& title, const QString& x_title, const QString& y_title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->addAxis(MakeAxis(x_title), Qt::AlignBottom);
  chart->addAxis(MakeAxis(y_title), Qt::AlignLeft);
  return chart;
}

void AttachSeries(QChart* chart, QAbstractSeries* series) {
  chart->addSeries(series);
  for (QAbstractAxis* axis : chart->axes()) series->attachAxis(axis);
}

double RoundStep(double step) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(std::max(step, 1.0))));
  double best = magnitude;
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (std::fabs(factor * magnitude - step) < std::fabs(best - step)) best = factor * magnitude;
  }
  return best;
}

void FitAxes(QChart* chart, const QList<const QLineSeries*>& series) {
  double x_min = std::numeric_limits<double>::max();
  double x_max = std::numeric_limits<double>::lowest();
  double y_min = 0;
  double y_max = 0;
  for (const QLineSeries* line : series) {
    for (const QPointF& point : line->points()) {
      x_min = std::min(x_min, point.x());
      x_max = std::max(x_max, point.x());
      y_min = std::min(y_min, point.y());
      y_max = std::max(y_max, point.y());
    }
  }
  // A money value a hair below zero (the last remaining principal) shows as 0.00: drawn as 0.
  if (y_min > -0.005) y_min = 0;
  if (x_min > x_max) x_min = x_max = 1;
  if (x_max <= x_min) x_max = x_min + 1;
  if (y_max <= y_min) y_max = y_min + 1;
  auto* x_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  auto* y_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  x_axis->setRange(x_min, x_max);
  // Periods are labelled at round numbers from 0, whatever the first and last period.
  x_axis->setTickType(QValueAxis::TicksDynamic);
  x_axis->setTickAnchor(0);
  x_axis->setTickInterval(RoundStep((x_max - x_min) / 6));
  y_axis->setRange(y_min, y_max);
  y_axis->applyNiceNumbers();
}

QChartView* MakeChartView(QChart* chart, QSize minimum) {
  auto* view = new QChartView(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(minimum);
  return view;
}

}  // namespace gjj

// The pieces every chart of the program is made of, so the calculator's and the planner's charts
// look and scale alike: value axes with a title, a chart with its legend below, series attached
// to all axes, axes fitted around the points with round steps.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QAbstractSeries;
class QChart;
class QChartView;
class QLineSeries;

namespace gjj {

// A chart with a value axis below (x_title) and one on the left (y_title), legend at the bottom.
QChart* MakeValueChart(const QString& title, const QString& x_title, const QString& y_title);

// Adds `series` to `chart`, attached to every axis it has.
void AttachSeries(QChart* chart, QAbstractSeries* series);

// The 1, 2, 2.5 or 5 times a power of ten nearest to `step`: 7 -> 5, 130 -> 100, 240 -> 250.
double RoundStep(double step);

// Both axes around every point of `series`, zero included on the value axis; x ticks at round
// steps from 0.
void FitAxes(QChart* chart, const QList<const QLineSeries*>& series);

// A view of `chart`, antialiased, at least `minimum` in size.
QChartView* MakeChartView(QChart* chart, QSize minimum);

}  // namespace gjj

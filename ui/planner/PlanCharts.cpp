#include "PlanCharts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QValueAxis>

#include "ChartParts.h"
#include "PlanCaptions.h"

namespace gjj {
namespace {

double Yuan(plan::Fen fen) {
  return static_cast<double>(fen) / 100;
}

plan::Fen Remaining(const plan::PlanRow& row) {
  plan::Fen sum = 0;
  for (const plan::PartRow& p : row.parts) sum += p.remaining;
  return sum;
}

// Years at wider steps than the calculator's periods: the half-width charts have room for four
// or five labels.
void WidenYearTicks(QChart* chart) {
  if (auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0)))
    axis->setTickInterval(RoundStep((axis->max() - axis->min()) / 3));
}

void Clear(QChart* chart) {
  chart->removeAllSeries();
}

QLineSeries* Line(const QString& name) {
  auto* line = new QLineSeries;
  line->setName(name);
  return line;
}

// A chart view reads as a chart with its name, not as an empty scroll area.
QAccessibleInterface* ChartViewAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QChartView")) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

}  // namespace

double YearPoint(plan::Date date) {
  return static_cast<int>(date.year()) + (static_cast<unsigned>(date.month()) - 1) / 12.0 +
         (static_cast<unsigned>(date.day()) - 1) / 365.0;
}

PlanCharts::PlanCharts(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanCharts"));
  static const bool installed = (QAccessible::installFactory(&ChartViewAccessible), true);
  (void)installed;
  auto* grid = new QGridLayout(this);
  const QString year = QStringLiteral("年份");
  balance = MakeValueChart(QStringLiteral("剩余本金"), year, QStringLiteral("元"));
  split =
      MakeValueChart(QStringLiteral("每期还款构成（不含提前还款）"), year, QStringLiteral("元"));
  rates = MakeValueChart(QStringLiteral("年利率"), year, QStringLiteral("%"));
  if (auto* axis = qobject_cast<QValueAxis*>(rates->axes(Qt::Vertical).value(0)))
    axis->setLabelFormat(QStringLiteral("%.2f"));
  const QSize minimum(320, 240);
  QChartView* views[] = {MakeChartView(balance, minimum), MakeChartView(split, minimum),
                         MakeChartView(rates, minimum)};
  views[0]->setAccessibleName(QStringLiteral("剩余本金图：提前还款与不提前还款"));
  views[1]->setAccessibleName(QStringLiteral("每期还款构成图：本金与利息"));
  views[2]->setAccessibleName(QStringLiteral("年利率变化图"));
  grid->addWidget(views[0], 0, 0);
  grid->addWidget(views[1], 0, 1);
  grid->addWidget(views[2], 1, 0, 1, 2);
  views_.assign(std::begin(views), std::end(views));
}

void PlanCharts::SetStale(bool stale) {
  // A disabled view keeps drawing its chart as it was: the fading is what shows.
  for (QChart* chart : {balance, split, rates}) chart->setOpacity(stale ? 0.35 : 1.0);
  for (QChartView* view : views_) view->setEnabled(!stale);
}

void PlanCharts::Show(const std::shared_ptr<const plan::PlanResult>& result,
                      const std::shared_ptr<const plan::PlanResult>& baseline) {
  for (QChart* chart : {balance, split, rates}) Clear(chart);
  if (!result) return;

  QLineSeries* with = Line(QStringLiteral("按方案（含提前还款）"));
  for (const plan::PlanRow& row : result->rows)
    with->append(YearPoint(row.date), Yuan(Remaining(row)));
  QLineSeries* without = Line(QStringLiteral("不提前还款"));
  if (baseline)
    for (const plan::PlanRow& row : baseline->rows)
      without->append(YearPoint(row.date), Yuan(Remaining(row)));
  AttachSeries(balance, without);
  AttachSeries(balance, with);
  FitAxes(balance, {with, without});
  WidenYearTicks(balance);

  auto* zero = new QLineSeries;
  auto* principal = new QLineSeries;
  auto* payment = new QLineSeries;
  for (const plan::PlanRow& row : result->rows) {
    plan::Fen principal_sum = 0;
    for (const plan::PartRow& p : row.parts) principal_sum += p.principal;
    const double x = YearPoint(row.date);
    zero->append(x, 0);
    principal->append(x, Yuan(principal_sum));
    payment->append(x, Yuan(row.payment));
  }
  auto* principal_area = new QAreaSeries(principal, zero);
  principal_area->setName(QStringLiteral("本金"));
  auto* interest_area = new QAreaSeries(payment, principal);
  interest_area->setName(QStringLiteral("利息"));
  AttachSeries(split, principal_area);
  AttachSeries(split, interest_area);
  FitAxes(split, {principal, payment});
  WidenYearTicks(split);

  std::vector<QLineSeries*> lines;
  for (std::size_t k = 0; k < result->parts.size(); ++k) {
    QLineSeries* line = Line(QString::fromStdString(plan::PartCaption(static_cast<int>(k))));
    for (const plan::PlanRow& row : result->rows)
      for (const plan::PartRow& p : row.parts)
        if (p.part == static_cast<int>(k))
          line->append(YearPoint(row.date), static_cast<double>(p.rate.e4) / plan::kRateScale);
    AttachSeries(rates, line);
    lines.push_back(line);
  }
  // Around the rates, not from zero: a change of 0.25 % should be seen.
  double low = 100, high = 0;
  for (const QLineSeries* line : lines)
    for (const QPointF& point : line->points()) {
      low = std::min(low, point.y());
      high = std::max(high, point.y());
    }
  if (!lines.empty()) FitAxes(rates, {lines.front()});
  if (auto* x_axis = qobject_cast<QValueAxis*>(rates->axes(Qt::Horizontal).value(0))) {
    x_axis->setRange(YearPoint(result->rows.front().date), YearPoint(result->rows.back().date));
  }
  if (auto* y_axis = qobject_cast<QValueAxis*>(rates->axes(Qt::Vertical).value(0))) {
    if (low <= high) {
      y_axis->setRange(std::max(0.0, low - 0.5), high + 0.5);
      y_axis->applyNiceNumbers();
    }
  }
}

}  // namespace gjj

// The plan as pictures, from the engine's rows: the balance with and without the prepayments,
// each due date's payment split into principal and interest, and each part's rate over time.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "PlanResult.h"

class QChart;
class QChartView;
class QLineSeries;

namespace gjj {

class PlanCharts : public QWidget {
  Q_OBJECT
 public:
  explicit PlanCharts(QWidget* parent = nullptr);

  // `baseline` is the plan without its prepayments; either may be null (nothing to draw).
  void Show(const std::shared_ptr<const plan::PlanResult>& result,
            const std::shared_ptr<const plan::PlanResult>& baseline);

  // Faded and disabled while the plan has an error, as the tables are greyed.
  void SetStale(bool stale);

  QChart* balance = nullptr;
  QChart* split = nullptr;
  QChart* rates = nullptr;

 private:
  std::vector<QChartView*> views_;
};

// A due date as a point on a time axis in years: 2024-07-01 -> about 2024.5.
double YearPoint(plan::Date date);

}  // namespace gjj

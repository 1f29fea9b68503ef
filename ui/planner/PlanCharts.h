// The plan as pictures, from the engine's rows: the balance with and without the prepayments,
// each due date's payment split into principal and interest, and each part's rate over time; with
// provident-fund accounts, their balances beside the cash paid out of pocket so far.
// The charts come from the deferred module, made when they are first drawn.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "gjj/plan/PlanResult.h"

class QGridLayout;

namespace gjj {

struct ChartRequest;
struct DeferredViews;

class PlanCharts : public QWidget {
  Q_OBJECT
 public:
  explicit PlanCharts(QWidget* parent = nullptr);

  // `baseline` is the plan without its prepayments; either may be null (nothing to draw).
  // Loads the module on the first call; without it the tab stays empty.
  void Show(const std::shared_ptr<const plan::PlanResult>& result,
            const std::shared_ptr<const plan::PlanResult>& baseline);

  // Faded and disabled while the plan has an error, as the tables are greyed.
  void SetStale(bool stale);

 private:
  // Puts a new chart made from `request` in place of `*chart` at the grid's row and column.
  void Place(QWidget*& chart, const ChartRequest& request, const char* object_name,
             const QString& name, int row, int column, int columns);

  // The accounts' chart for a result with accounts, none for one without.
  void ShowAccounts(const plan::PlanResult* result);

  // The charts as widgets of the module, null until first shown; named BalanceChart,
  // SplitChart, RateChart and (with accounts) AccountChart.
  QWidget* balance_ = nullptr;
  QWidget* split_ = nullptr;
  QWidget* rates_ = nullptr;
  QWidget* accounts_ = nullptr;
  std::vector<std::string> account_names_;  // of the accounts' chart's curves
  const DeferredViews* views_ = nullptr;
  QGridLayout* grid_ = nullptr;
  int rate_curves_ = -1;  // the curves of `rates`: one per part
  bool stale_ = false;
};

// A due date as a point on a time axis in years: 2024-07-01 -> about 2024.5.
double YearPoint(plan::Date date);

}  // namespace gjj

// Everything computed about a plan: the key figures, then the tabs 明细 (one row per due date),
// 年度 (one row per year), 对比 (the scenarios side by side) and 图表. While the plan has an
// error the last good results stay, greyed, under a note saying why they are not updated.
#pragma once

#include <QDate>
#include <QWidget>
#include <memory>

#include "gjj/plan/PlanResult.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace gjj {

class PlanCharts;
class PlanRowsModel;
class RatesUpdateBar;
class PlanYearsModel;
class ScenarioComparison;
class ScheduleView;

class PlanResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit PlanResultsView(QWidget* parent = nullptr);

  // Shows a new result, keeping the tables' scroll positions and selected rows. `baseline` is
  // the plan without prepayments, for the charts.
  void ShowResult(std::shared_ptr<const plan::PlanResult> result, QDate today,
                  std::shared_ptr<const plan::PlanResult> baseline = nullptr);
  // The footer: where the table of the results shown comes from ("利率表更新至 …（网络）").
  void SetRatesNote(const QString& note);
  // Greys the results (kept as they are) with `why`; false shows them as current again.
  void SetStale(bool stale, const QString& why = {});
  bool IsStale() const { return stale_; }
  const std::shared_ptr<const plan::PlanResult>& Result() const { return result_; }

  // The summary fields, by what they show.
  QLineEdit* first_payment = nullptr;
  QLineEdit* current_payment = nullptr;
  QLineEdit* interest = nullptr;
  QLineEdit* repayment = nullptr;
  QLineEdit* last_due = nullptr;
  QLineEdit* saved = nullptr;
  QLabel* current_label = nullptr;
  QLabel* stale_note = nullptr;
  QLabel* rates_note = nullptr;
  RatesUpdateBar* rates_bar = nullptr;  // hidden until a newer table arrives

  QTabWidget* tabs = nullptr;
  ScheduleView* rows_table = nullptr;
  ScheduleView* years_table = nullptr;
  PlanRowsModel* rows_model = nullptr;
  PlanYearsModel* years_model = nullptr;
  ScenarioComparison* comparison = nullptr;
  PlanCharts* charts = nullptr;
  enum Tab { kRowsTab, kYearsTab, kComparisonTab, kChartsTab };

 private:
  void ShowFigures(QDate today);
  // Charts are drawn when their tab is shown: redrawing them on every keystroke would cost
  // more than the whole calculation.
  void DrawChartsIfShown();

  QWidget* summary_ = nullptr;
  std::shared_ptr<const plan::PlanResult> result_;
  std::shared_ptr<const plan::PlanResult> baseline_;
  bool charts_current_ = false;
  bool stale_ = false;
};

}  // namespace gjj

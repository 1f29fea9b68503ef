// Everything computed about a plan: the key figures, then the tabs 明细 (one row per due date),
// 年度 (one row per year), 对比 (the scenarios side by side) and 图表. While the plan has an
// error the last good results stay, greyed, under a note saying why they are not updated.
#pragma once

#include <QDate>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "PlanTableModels.h"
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
struct ScenarioFigures;
class ScheduleView;

// What the prepayments save against the plan without them, said the right way round: a small
// prepayment that lowers the payment can cost a few fen more interest than it saves.
//   (1234567, 3) -> "省息 12,345.67 元，少还 3 期";  (-89, 0) -> "多付利息 0.89 元，少还 0 期"
QString SavingsText(plan::Fen interest, int months);

class PlanResultsView : public QWidget {
  Q_OBJECT
 public:
  explicit PlanResultsView(QWidget* parent = nullptr);

  // Shows a new result, keeping the tables' scroll positions and selected rows. `baseline` is
  // the plan without prepayments, for the charts.
  void ShowResult(std::shared_ptr<const plan::PlanResult> result, QDate today,
                  std::shared_ptr<const plan::PlanResult> baseline = nullptr);
  // The footer: where the table of the results shown comes from ("利率表更新至 …（网络）"), and
  // the layers left out of it with their files and problems.
  void SetRatesNote(const QString& note, const QString& problem = {});
  // Greys the results (kept as they are) with `why`; false shows them as current again.
  void SetStale(bool stale, const QString& why = {});
  bool IsStale() const { return stale_; }
  const std::shared_ptr<const plan::PlanResult>& Result() const { return result_; }
  // The table copies, files and printouts take: 年度 while it is shown, else 明细.
  PlanTable ShownTable() const;

  enum Tab { kRowsTab, kYearsTab, kComparisonTab, kChartsTab };
  void ShowTab(Tab tab);
  // The rows selected in `table`, first..last; both -1 when none is.
  std::pair<int, int> SelectedRange(PlanTable table) const;
  // The bar offering the newer table's results ("利率表更新至 …（网络）"), and its end.
  void OfferNewRates(const QString& note);
  void HideRatesOffer();
  void ShowComparison(const std::vector<ScenarioFigures>& scenarios);

 signals:
  // The user asked for the open scenarios to be recalculated with the newer table.
  void recalculateAsked();
  // From the tables' context menus and Ctrl+C in a table.
  void copyAsked();
  void exportAsked();
  void printAsked();

 private:
  void ShowFigures(QDate today);
  // Charts are drawn when their tab is shown: redrawing them on every keystroke would cost
  // more than the whole calculation.
  void DrawChartsIfShown();

  // The summary fields, by what they show.
  QLineEdit* first_payment_ = nullptr;
  QLineEdit* current_payment_ = nullptr;
  QLineEdit* interest_ = nullptr;
  QLineEdit* repayment_ = nullptr;
  QLineEdit* last_due_ = nullptr;
  QLineEdit* saved_ = nullptr;
  // A plan with accounts: their totals to the horizon, and a note when they deposit nothing.
  QLineEdit* account_interest_ = nullptr;
  QLineEdit* account_cash_ = nullptr;
  QLineEdit* account_balances_ = nullptr;
  QLineEdit* net_ = nullptr;
  std::vector<QWidget*> account_widgets_;  // the fields and their labels
  QLabel* deposits_note_ = nullptr;
  QLabel* current_label_ = nullptr;
  QLabel* stale_note_ = nullptr;
  QLabel* rates_note_ = nullptr;
  RatesUpdateBar* rates_bar_ = nullptr;  // hidden until a newer table arrives

  QTabWidget* tabs_ = nullptr;
  ScheduleView* rows_table_ = nullptr;
  ScheduleView* years_table_ = nullptr;
  PlanRowsModel* rows_model_ = nullptr;
  PlanYearsModel* years_model_ = nullptr;
  ScenarioComparison* comparison_ = nullptr;
  PlanCharts* charts_ = nullptr;
  QWidget* summary_ = nullptr;
  std::shared_ptr<const plan::PlanResult> result_;
  std::shared_ptr<const plan::PlanResult> baseline_;
  QDate shown_today_;
  bool charts_current_ = false;
  bool stale_ = false;
};

}  // namespace gjj

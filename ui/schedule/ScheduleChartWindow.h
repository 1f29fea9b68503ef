// A window with charts of the schedule: the remaining principal of both methods over the periods,
// and each period's payment split into principal and interest for the method shown, with the
// summaries of both methods side by side below. The charts themselves come from the module of
// DeferredViews.h.
#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Schedule.h"

class QLabel;
class QTimer;

namespace gjj {

struct DeferredViews;
class ScheduleRows;
struct ScheduleReport;

// Long schedules are drawn from evenly spaced rows: no more than this many per curve.
inline constexpr int kMaxChartPoints = 2000;

// Row indices 0 .. count - 1 at even spacing, the first and the last always among them; all of
// them when count <= max_points.
std::vector<std::int32_t> SampleIndices(std::int32_t count, int max_points = kMaxChartPoints);

// Those rows of `rows`, read through ScheduleRows::Row.
std::vector<ScheduleRow> SampleRows(const ScheduleRows& rows, int max_points = kMaxChartPoints);

class ScheduleChartWindow : public QWidget {
  Q_OBJECT
 public:
  // Shows the report's rows at once; the other method's schedule is worked out in slices on the
  // event loop, so the window opens at once for any term. Deletes itself when closed.
  ScheduleChartWindow(const DeferredViews& views, const ScheduleReport& report,
                      QWidget* parent = nullptr);
  ~ScheduleChartWindow() override;

  // The other method is done (drawn, or failed and shown as "—").
  bool OtherMethodFinished() const { return !other_rows_; }

  // The curves drawn: remaining principal by method, and the principal part and the whole
  // payment of each period of the method shown (the interest is the band between them).
  enum Curve { kRemainingEqualInstallment, kRemainingEqualPrincipal, kPaymentPrincipal, kPayment };
  QList<QPointF> CurvePoints(Curve curve) const;

  // The summary table's texts: row 0 payment, 1 total interest, 2 total repayment; column 0
  // equal installments, 1 equal principal, 2 their difference.
  QString SummaryText(int row, int column) const;

 private:
  QWidget* BuildRemainingChart();
  QWidget* BuildPaymentChart(const std::vector<ScheduleRow>& samples) const;
  QWidget* BuildSummaryTable();
  void StepOtherMethod();
  void FinishOtherMethod();
  void ShowRemaining(RepaymentMethod method, const std::vector<ScheduleRow>& samples);
  void ShowSummaries();

  RepaymentMethod method_;
  // By method (RepaymentMethod as index); none when it failed or its rows are incomplete.
  std::array<std::optional<ScheduleSummary>, 2> summaries_;
  std::unique_ptr<ScheduleRows> other_rows_;  // while it is being worked out
  QTimer* other_timer_ = nullptr;
  const DeferredViews& views_;
  QWidget* remaining_chart_ = nullptr;  // a curve per method, RepaymentMethod as index
  QWidget* payment_chart_ = nullptr;    // kPaymentPrincipal, kPayment
  std::array<std::array<QLabel*, 3>, 3> cells_{};
};

}  // namespace gjj

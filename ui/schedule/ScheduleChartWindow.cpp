#include "ScheduleChartWindow.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <string>

#include "CheckedMath.h"
#include "DeferredViews.h"
#include "MoneyQString.h"
#include "ScheduleCaptions.h"
#include "ScheduleExport.h"
#include "ScheduleRows.h"
#include "Separators.h"
#include "UTUtils.h"

namespace gjj {
namespace {

// Periods of the other method worked out per turn of the event loop: a few milliseconds.
constexpr std::int64_t kOtherSlice = 1 << 20;

int Slot(RepaymentMethod method) {
  return method == RepaymentMethod::kEqualInstallment ? 0 : 1;
}

RepaymentMethod OtherMethod(RepaymentMethod method) {
  return method == RepaymentMethod::kEqualInstallment ? RepaymentMethod::kEqualPrincipal
                                                      : RepaymentMethod::kEqualInstallment;
}

QString Caption(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The amount of a money text in cents, when it fits in 53 bits (beyond, cents mean nothing).
std::optional<std::int64_t> Cents(std::string money) {
  const char separator = CurrentSeparators().decimal;
  std::erase(money, separator);
  std::int64_t cents = 0;
  const char* end = money.data() + money.size();
  const auto [stop, error] = std::from_chars(money.data(), end, cents);
  if (error != std::errc() || stop != end || cents > (std::int64_t{1} << 53) ||
      cents < -(std::int64_t{1} << 53)) {
    return std::nullopt;
  }
  return cents;
}

// a - b as the user reads them: the difference of the two money texts, so that 85.96 and 85.83
// differ by 0.13 and not by the 0.12 of the amounts before rounding.
QString MoneyDifference(double a, double b) {
  const std::optional<std::int64_t> a_cents = Cents(TUtils::MoneyText(a));
  const std::optional<std::int64_t> b_cents = Cents(TUtils::MoneyText(b));
  if (a_cents && b_cents) return MoneyQText(static_cast<double>(*a_cents - *b_cents) / 100);
  return MoneyQText(Sub(a, b));
}

const QString& Dash() {
  static const QString dash = QStringLiteral("—");
  return dash;
}

// A chart of money over the periods.
ChartRequest MoneyChart(const QString& title, ChartRequest::Style style) {
  return {title, Caption(kScheduleColumnCaptions[0]), QStringLiteral("元"), style, {}};
}

}  // namespace

std::vector<std::int32_t> SampleIndices(std::int32_t count, int max_points) {
  std::vector<std::int32_t> indices;
  if (count <= 0) return indices;
  const std::int64_t points = std::min<std::int64_t>(count, std::max(max_points, 2));
  if (points == 1) return {0};
  indices.reserve(static_cast<std::size_t>(points));
  for (std::int64_t i = 0; i < points; ++i) {
    indices.push_back(static_cast<std::int32_t>(i * (count - 1) / (points - 1)));
  }
  return indices;
}

std::vector<ScheduleRow> SampleRows(const ScheduleRows& rows, int max_points) {
  std::vector<ScheduleRow> samples;
  const std::vector<std::int32_t> indices = SampleIndices(rows.Count(), max_points);
  samples.reserve(indices.size());
  for (std::int32_t index : indices) samples.push_back(rows.Row(index));
  return samples;
}

ScheduleChartWindow::ScheduleChartWindow(const DeferredViews& views, const ScheduleReport& report,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), method_(report.method), views_(views) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("还款图表"));
  resize(1000, 680);

  const ScheduleRows& rows = report.Rows();
  const std::vector<ScheduleRow> samples = SampleRows(rows);
  if (rows.Count() > 0 && rows.Complete()) summaries_[Slot(method_)] = rows.Summary();

  auto* charts = new QHBoxLayout;
  charts->addWidget(BuildRemainingChart());
  payment_chart_ = BuildPaymentChart(samples);
  charts->addWidget(payment_chart_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(charts, 1);
  layout->addWidget(BuildSummaryTable());
  ShowRemaining(method_, samples);

  // The other method from the same inputs, through the same rows as the table's.
  try {
    other_rows_ = std::make_unique<ScheduleRows>(
        ScheduleCursor(OtherMethod(method_), report.term, report.amount, report.annual_rate));
  } catch (const std::exception&) {
    other_rows_.reset();  // no curve, no summary
  }
  other_timer_ = new QTimer(this);
  connect(other_timer_, &QTimer::timeout, this, &ScheduleChartWindow::StepOtherMethod);
  ShowSummaries();
  if (other_rows_) StepOtherMethod();  // short schedules are drawn before the window shows
}

ScheduleChartWindow::~ScheduleChartWindow() = default;

QWidget* ScheduleChartWindow::BuildRemainingChart() {
  ChartRequest request = MoneyChart(QStringLiteral("剩余本金"), ChartRequest::Style::kLines);
  for (RepaymentMethod method :
       {RepaymentMethod::kEqualInstallment, RepaymentMethod::kEqualPrincipal}) {
    request.curves.push_back({Caption(MethodCaption(method)), {}});
  }
  remaining_chart_ = views_.make_chart(request);
  return remaining_chart_;
}

QWidget* ScheduleChartWindow::BuildPaymentChart(const std::vector<ScheduleRow>& samples) const {
  // Stacked: the principal from zero, the interest from the principal up to the payment.
  ChartRequest request =
      MoneyChart(QStringLiteral("每期还款构成（%1）").arg(Caption(MethodCaption(method_))),
                 ChartRequest::Style::kStacked);
  ChartCurve principal{Caption(kScheduleColumnCaptions[3]), {}};
  ChartCurve payment{Caption(kScheduleColumnCaptions[2]), {}};
  for (const ScheduleRow& row : samples) {
    principal.points.append(QPointF(row.period, row.principal));
    payment.points.append(QPointF(row.period, row.payment));
  }
  request.curves = {std::move(principal), std::move(payment)};
  return views_.make_chart(request);
}

QWidget* ScheduleChartWindow::BuildSummaryTable() {
  auto* table = new QWidget;
  auto* grid = new QGridLayout(table);
  const auto add = [grid](const QString& text, int row, int column, bool bold) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    label->setAlignment((column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    grid->addWidget(label, row, column);
    return label;
  };
  const QString heads[] = {Caption(MethodCaption(RepaymentMethod::kEqualInstallment)),
                           Caption(MethodCaption(RepaymentMethod::kEqualPrincipal)),
                           QStringLiteral("差额（等额本息－等额本金）")};
  for (int column = 0; column < 3; ++column) {
    const bool shown = column == Slot(method_);
    add(shown ? heads[column] + QStringLiteral("（当前）") : heads[column], 0, column + 1, true);
  }
  const QString captions[] = {Caption(PaymentCaption(RepaymentMethod::kEqualInstallment)) +
                                  QStringLiteral(" / ") +
                                  Caption(PaymentCaption(RepaymentMethod::kEqualPrincipal)),
                              Caption(kTotalInterestCaption), Caption(kTotalRepaymentCaption)};
  for (int row = 0; row < 3; ++row) {
    add(captions[row], row + 1, 0, true);
    for (int column = 0; column < 3; ++column) {
      cells_[row][column] = add(QString(), row + 1, column + 1, false);
    }
  }
  grid->setColumnStretch(0, 1);
  for (int column = 1; column <= 3; ++column) grid->setColumnStretch(column, 2);
  return table;
}

void ScheduleChartWindow::ShowRemaining(RepaymentMethod method,
                                        const std::vector<ScheduleRow>& samples) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(samples.size()));
  for (const ScheduleRow& row : samples) points.append(QPointF(row.period, row.remaining));
  views_.set_curve(remaining_chart_, Slot(method), points);
}

void ScheduleChartWindow::StepOtherMethod() {
  const RepaymentMethod other = OtherMethod(method_);
  try {
    if (!other_rows_->Advance(kOtherSlice)) {
      if (!other_timer_->isActive()) other_timer_->start(0);
      return;
    }
    const ScheduleSummary summary = other_rows_->Summary();
    ShowRemaining(other, SampleRows(*other_rows_));
    summaries_[Slot(other)] = summary;
  } catch (...) {
    // Its own overflow, say: the other method shows "—" and no curve.
    views_.set_curve(remaining_chart_, Slot(other), {});
  }
  FinishOtherMethod();
}

void ScheduleChartWindow::FinishOtherMethod() {
  other_timer_->stop();
  other_rows_.reset();
  ShowSummaries();
}

void ScheduleChartWindow::ShowSummaries() {
  for (int slot = 0; slot < 2; ++slot) {
    const bool pending = other_rows_ && slot != Slot(method_);
    const std::optional<ScheduleSummary>& summary = summaries_[slot];
    const double values[] = {summary ? summary->payment : 0, summary ? summary->total_interest : 0,
                             summary ? summary->total_repayment : 0};
    for (int row = 0; row < 3; ++row) {
      cells_[row][slot]->setText(pending   ? QStringLiteral("计算中…")
                                 : summary ? MoneyQText(values[row])
                                           : Dash());
    }
  }
  const std::optional<ScheduleSummary>& a = summaries_[0];
  const std::optional<ScheduleSummary>& b = summaries_[1];
  const double differences[][2] = {{a ? a->payment : 0, b ? b->payment : 0},
                                   {a ? a->total_interest : 0, b ? b->total_interest : 0},
                                   {a ? a->total_repayment : 0, b ? b->total_repayment : 0}};
  for (int row = 0; row < 3; ++row) {
    QString text = Dash();
    if (a && b) {
      try {
        text = MoneyDifference(differences[row][0], differences[row][1]);
      } catch (const std::exception&) {
        // beyond the double range: no difference to show
      }
    }
    cells_[row][2]->setText(text);
  }
}

QList<QPointF> ScheduleChartWindow::CurvePoints(Curve curve) const {
  switch (curve) {
    case kRemainingEqualInstallment:
    case kRemainingEqualPrincipal:
      return views_.curve(remaining_chart_, curve);
    case kPaymentPrincipal:
      return views_.curve(payment_chart_, 0);
    case kPayment:
      return views_.curve(payment_chart_, 1);
  }
  return {};
}

QString ScheduleChartWindow::SummaryText(int row, int column) const {
  return cells_[row][column]->text();
}

}  // namespace gjj

/*
 * Draws a computed plan as charts: remaining principal with and without prepayments, each period's
 * principal and payment, each part's annual rate, and the provident fund accounts' balances with
 * the cash paid so far. The chart widgets come from the deferred views on the first Show; if those
 * are unavailable, nothing is drawn. Later Shows only replace curve points, except that the rate
 * and account charts are rebuilt when the number of parts or the account list changes. The grid
 * holds balance and split in row 0; row 1 holds the rate chart across both columns, or beside the
 * accounts' chart.
 */
#include "PlanCharts.h"

#include <QGridLayout>

#include "DeferredViews.h"
#include "PlanTableModels.h"
#include "gjj/plan/PlanCaptions.h"

namespace gjj {
namespace {

// Fen are hundredths of a yuan: 12345 fen gives 123.45.
double Yuan(plan::Fen fen) {
  return static_cast<double>(fen) / 100;
}

// Total remaining principal over all parts of one row; a row with no parts gives 0.
plan::Fen Remaining(const plan::PlanRow& row) {
  plan::Fen sum = 0;
  for (const plan::PartRow& p : row.parts) sum += p.remaining;
  return sum;
}

// Years at wider steps than the calculator's periods: the half-width charts have room for four
// or five labels.
constexpr int kYearSteps = 3;

// Only the axes and titles are set; callers add curves and the style.
ChartRequest YearChart(const QString& title, const QString& y_title) {
  ChartRequest request;
  request.title = title;
  request.x_title = QStringLiteral("年份");
  request.y_title = y_title;
  request.x_steps = kYearSteps;
  return request;
}

}  // namespace

// Fractional year: the month adds (month-1)/12 and the day adds (day-1)/365, so 2025-07-01 gives
// 2025.5.
double YearPoint(plan::Date date) {
  return static_cast<int>(date.year()) + (static_cast<unsigned>(date.month()) - 1) / 12.0 +
         (static_cast<unsigned>(date.day()) - 1) / 365.0;
}

PlanCharts::PlanCharts(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanCharts"));
  grid_ = new QGridLayout(this);
}

// Requires views_ to be set; the new widget takes the old one's place in `chart`, which is
// deleted, and gets the current fade.
void PlanCharts::Place(QWidget*& chart, const ChartRequest& request, const char* object_name,
                       const QString& name, int row, int column, int columns) {
  QWidget* made = views_->make_chart(request);
  made->setObjectName(QString::fromLatin1(object_name));
  made->setMinimumSize(320, 240);
  made->setAccessibleName(name);
  views_->set_faded(made, stale_);
  grid_->addWidget(made, row, column, 1, columns);
  delete chart;
  chart = made;
}

// The flag is kept even before the views exist so that Place fades charts made later.
void PlanCharts::SetStale(bool stale) {
  stale_ = stale;
  if (views_ == nullptr) return;
  for (QWidget* chart : {balance_, split_, rates_, accounts_})
    if (chart != nullptr) views_->set_faded(chart, stale);
}

void PlanCharts::Show(const std::shared_ptr<const plan::PlanResult>& result,
                      const std::shared_ptr<const plan::PlanResult>& baseline) {
  // Only on the first call: without views it returns and tries again on the next Show; balance and
  // split are made once and kept.
  if (views_ == nullptr) {
    views_ = DeferredViewsOrReport();
    if (views_ == nullptr) return;
    ChartRequest balance_spec = YearChart(QStringLiteral("剩余本金"), QStringLiteral("元"));
    balance_spec.curves = {{QStringLiteral("不提前还款"), {}},
                           {QStringLiteral("按方案（含提前还款）"), {}}};
    Place(balance_, balance_spec, "BalanceChart",
          QStringLiteral("剩余本金图：提前还款与不提前还款"), 0, 0, 1);
    ChartRequest split_spec =
        YearChart(QStringLiteral("每期还款构成（不含提前还款）"), QStringLiteral("元"));
    split_spec.style = ChartRequest::Style::kStacked;
    split_spec.curves = {{QStringLiteral("本金"), {}}, {QStringLiteral("利息"), {}}};
    Place(split_, split_spec, "SplitChart", QStringLiteral("每期还款构成图：本金与利息"), 0, 1, 1);
  }

  QList<QPointF> with, without, principal, payment;
  // One point list per part of the result; no result gives none, so the rate chart is rebuilt with
  // no curves.
  std::vector<QList<QPointF>> part_rates(result ? result->parts.size() : 0);
  if (result) {
    for (const plan::PlanRow& row : result->rows) {
      const double x = YearPoint(row.date);
      with.append({x, Yuan(Remaining(row))});
      plan::Fen principal_sum = 0;
      for (const plan::PartRow& p : row.parts) {
        principal_sum += p.principal;
        // A row whose part index is outside the result's parts adds no rate point.
        if (p.part >= 0 && static_cast<std::size_t>(p.part) < part_rates.size())
          part_rates[static_cast<std::size_t>(p.part)].append(
              {x, static_cast<double>(p.rate.e4) / plan::kRateScale});
      }
      principal.append({x, Yuan(principal_sum)});
      payment.append({x, Yuan(row.payment)});
    }
  }
  // The baseline is drawn only alongside a result; otherwise its curve is set empty.
  if (result && baseline)
    for (const plan::PlanRow& row : baseline->rows)
      without.append({YearPoint(row.date), Yuan(Remaining(row))});
  // Curves are set even when empty, so points of a previous plan are cleared.
  views_->set_curve(balance_, 0, without);
  views_->set_curve(balance_, 1, with);
  views_->set_curve(split_, 0, principal);
  views_->set_curve(split_, 1, payment);

  // One curve per part: a plan with another number of parts gets a new chart.
  if (rate_curves_ != static_cast<int>(part_rates.size())) {
    ChartRequest request = YearChart(QStringLiteral("年利率"), QStringLiteral("%"));
    request.y_decimals = 2;
    request.y_margin = 0.5;  // around the rates, not from zero: a change of 0.25 % should be seen
    for (std::size_t k = 0; k < part_rates.size(); ++k)
      request.curves.push_back(
          {QString::fromStdString(plan::PartCaption(static_cast<int>(k))), {}});
    Place(rates_, request, "RateChart", QStringLiteral("年利率变化图"), 1, 0, 2);
    // The count is kept so that the next plan with as many parts reuses this chart.
    rate_curves_ = static_cast<int>(part_rates.size());
  }
  for (std::size_t k = 0; k < part_rates.size(); ++k)
    views_->set_curve(rates_, static_cast<int>(k), part_rates[k]);
  ShowAccounts(result.get());
}

void PlanCharts::ShowAccounts(const plan::PlanResult* result) {
  // Null when there is no result or the result has no accounts.
  const plan::AccountsResult* accounts = result && result->accounts ? &*result->accounts : nullptr;
  // The rate chart spans the row alone, or shares it with the accounts' chart.
  const auto rates_span = [this](int columns) {
    grid_->removeWidget(rates_);
    grid_->addWidget(rates_, 1, 0, 1, columns);
  };
  if (accounts == nullptr) {
    // The rate chart is widened back only if the accounts' chart was there to remove.
    if (accounts_ != nullptr) rates_span(2);
    delete accounts_;
    accounts_ = nullptr;
    account_names_.clear();
    return;
  }
  // One curve per account, then the cash: other accounts get a new chart.
  if (accounts_ == nullptr || account_names_ != accounts->who) {
    // Any difference in the account list, order included, rebuilds the chart.
    ChartRequest request =
        YearChart(QStringLiteral("公积金账户余额与累计自付"), QStringLiteral("元"));
    for (std::size_t i = 0; i < accounts->who.size(); ++i)
      request.curves.push_back({AccountCaption("账户余额", accounts->who, i), {}});
    request.curves.push_back({QStringLiteral("累计自付"), {}});
    Place(accounts_, request, "AccountChart",
          QStringLiteral("公积金账户余额与累计自付图：期末两者之差为净支出"), 1, 1, 1);
    account_names_ = accounts->who;
  }
  rates_span(1);
  // From the accounts' first day to the horizon, where the last interest is credited.
  const std::size_t count = accounts->who.size();
  std::vector<QList<QPointF>> balances(count);
  QList<QPointF> cash;
  plan::Fen paid = 0;
  for (std::size_t row = 0; row < result->rows.size(); ++row) {
    // accounts->rows is read at the same index as result->rows; uncounted rows add no point and no
    // cash.
    if (!accounts->rows[row].counted) continue;
    const double x = YearPoint(result->rows[row].date);
    for (std::size_t i = 0; i < count; ++i)
      balances[i].append({x, Yuan(accounts->Balances(row)[i])});
    paid += accounts->rows[row].cash;
    cash.append({x, Yuan(paid)});
  }
  // A last point at the horizon adds the horizon balances, and the horizon cash on top of the
  // running total.
  const double end = YearPoint(accounts->horizon);
  for (std::size_t i = 0; i < count; ++i)
    balances[i].append({end, Yuan(accounts->horizon_balances[i])});
  cash.append({end, Yuan(paid + accounts->horizon_cash)});
  for (std::size_t i = 0; i < count; ++i)
    views_->set_curve(accounts_, static_cast<int>(i), balances[i]);
  // Cash is curve `count`, after the accounts, in the order the request's curves were built.
  views_->set_curve(accounts_, static_cast<int>(count), cash);
}

}  // namespace gjj

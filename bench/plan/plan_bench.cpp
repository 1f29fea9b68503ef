// The plan engine on a 30-year combined loan (provident and LPR parts, installments, 360 due
// dates): with 30 repricings and 12 prepayments, and the same rows with nothing happening,
// beside a bare loop that builds the same rows with plain 64-bit arithmetic, and the plan due on
// the 20th by months and by days (a split period every year). Prints the ratios
// of the quiet plan to the bare loop and the full plan's time against their targets; and the
// quiet plan beside two provident-fund accounts with a yearly offset against the plan alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "RecordingReporter.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan {
namespace {

constexpr int kMonths = 360;
constexpr Fen kProvident = 80'000'000;    // 800,000 yuan
constexpr Fen kCommercial = 150'000'000;  // 1,500,000 yuan

Date D(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// A 5-year LPR that moves every December until 2054, so each 1 January from 2026 to 2055
// reprices the commercial part to a new rate; or one that never moves.
RateTable Rates(bool moving) {
  RateTable t;
  auto& lpr = t.series[static_cast<std::size_t>(Series::Lpr5y)];
  lpr.push_back({D(2019, 8, 20), Rate{35000}});
  if (moving)
    for (int y = 2025; y <= 2054; ++y) lpr.push_back({D(y, 12, 20), Rate{33500 + (y % 3) * 1500}});
  t.series[static_cast<std::size_t>(Series::ProvidentFirstGt5)].push_back(
      {D(2024, 5, 18), Rate{26000}});
  t.series[static_cast<std::size_t>(Series::Deposit)].push_back({D(2016, 2, 21), Rate{15000}});
  return t;
}

Plan QuietPlan() {
  Plan plan;
  plan.start = D(2025, 3, 15);
  plan.parts = {
      Part{PartKind::Provident, kProvident, kMonths, Method::Installment, ProvidentRate{}},
      Part{PartKind::Commercial, kCommercial, kMonths, Method::Installment,
           LprRate{LprTenor::FiveYear, -30 * kSpreadE4PerBp, Reprice::January}}};
  return plan;
}

// The quiet plan due on the 20th with the moving LPR, by months or by days: by days every
// 1 January repricing falls inside a period and splits it (分段计息).
Plan YearlySplitPlan(Accrual accrual) {
  Plan plan = QuietPlan();
  plan.start = D(2025, 3, 20);
  plan.accrual = accrual;
  return plan;
}

// Twelve prepayments every two years: 30,000 yuan shortening the provident part, 50,000 yuan
// lowering the commercial part's payment (so it keeps all its repricings).
Plan FullPlan() {
  Plan plan = QuietPlan();
  for (int n = 0; n < 12; ++n) {
    const bool provident = n % 2 == 0;
    plan.events.push_back(Event{D(2026 + 2 * n, 6, 1), provident ? 0 : 1,
                                Prepay{provident ? 3'000'000 : 5'000'000,
                                       provident ? Strategy::Shorten : Strategy::Lower}});
  }
  return plan;
}

// The quiet plan beside two provident-fund accounts that prepay the provident part each
// September, the installment first, shortening it; the commercial part keeps the plan's 360 rows.
Plan AccountsPlan() {
  Plan plan = QuietPlan();
  Account borrower;
  borrower.who = "借款人";
  borrower.balance = 5'000'000;
  borrower.base = 2'000'000;
  borrower.personal_e4 = borrower.employer_e4 = 1200;
  borrower.deposit_day = 10;
  borrower.growth_e4 = 300;
  Account spouse = borrower;
  spouse.who = "配偶";
  spouse.base = 1'500'000;
  spouse.deposit_day = 5;
  spouse.rounding = DepositRounding::Fen;
  plan.accounts = {borrower, spouse};
  plan.offset = YearlyOffset{{9}, true, Strategy::Shorten, 0, OffsetParts::Provident, std::nullopt};
  return plan;
}

void RunEngine(benchmark::State& state, const Plan& plan, const RateTable& rates) {
  long rows = 0, changes = 0, prepays = 0;
  for (auto _ : state) {
    PlanResult result = RunPlan(plan, rates);
    rows = static_cast<long>(result.rows.size());
    benchmark::DoNotOptimize(result);
  }
  // What the run did, so the table shows the plan is the one described.
  const PlanResult result = RunPlan(plan, rates);
  for (const PlanRow& row : result.rows)
    for (const RowNote& note : row.notes) ++(note.kind == NoteKind::RateChange ? changes : prepays);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["repricings"] = static_cast<double>(changes);
  state.counters["prepayments"] = static_cast<double>(prepays);
}

// The same rows without the engine: payments from the closed form in double, each period's
// interest = round(B·i) in int64, into rows of the result's shape with their due dates.
void BareLoop(benchmark::State& state) {
  const Fen amounts[2] = {kProvident, kCommercial};
  const std::int64_t rates[2] = {26000, 32000};
  Fen payments[2];
  for (int p = 0; p < 2; ++p) {
    const double i = static_cast<double>(rates[p]) / kMonthlyRateDenominator;
    const double grown = std::pow(1 + i, kMonths);
    payments[p] = std::llround(static_cast<double>(amounts[p]) * i * grown / (grown - 1));
  }
  const Date first_due = D(2025, 4, 15);
  for (auto _ : state) {
    std::vector<PlanRow> rows;
    rows.reserve(kMonths);
    Fen balance[2] = {amounts[0], amounts[1]};
    benchmark::DoNotOptimize(balance);
    for (long k = 1; k <= kMonths; ++k) {
      PlanRow& row = rows.emplace_back();
      row.period = k;
      row.date = AddMonths(first_due, static_cast<int>(k - 1), 15);
      row.parts.reserve(2);
      for (int p = 0; p < 2; ++p) {
        const Fen interest =
            (balance[p] * rates[p] + kMonthlyRateDenominator / 2) / kMonthlyRateDenominator;
        const Fen principal =
            k == kMonths ? balance[p] : std::min(payments[p] - interest, balance[p]);
        balance[p] -= principal;
        row.parts.push_back(
            {p, Rate{rates[p]}, interest + principal, interest, principal, 0, balance[p], 0, {}});
        row.payment += interest + principal;
      }
    }
    benchmark::DoNotOptimize(rows);
  }
}

// The solvers on 1,000,000 yuan over 30 years at 4.9 % (5307.27 a month), each against one
// first payment: the amount from that budget, by the default step and by 1 yuan; the term from a
// budget whose answer lies past a bracket change at 60 months; the rate of that payment.
constexpr Fen kSolvedAmount = 100'000'000;
constexpr Fen kBudget = 530'727;

void FirstPaymentOnce(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        FirstPayment(kSolvedAmount, kMonths, Method::Installment, Rate{49000}));
}
void SolveAmountBy(benchmark::State& state, Fen step) {
  for (auto _ : state)
    benchmark::DoNotOptimize(SolveAmount(kBudget, kMonths, Method::Installment, Rate{49000}, step));
}
void SolveMonthsPastBracket(benchmark::State& state) {
  const auto rate_for = [](int months) { return Rate{months <= 60 ? 21000 : 26000}; };
  int months = 0;
  for (auto _ : state) {
    months = SolveMonths(kSolvedAmount, 1'700'000, Method::Installment, rate_for)->months;
    benchmark::DoNotOptimize(months);
  }
  state.counters["months"] = months;
}
void SolveRateOfPayment(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(SolveRate(kSolvedAmount, kMonths, Method::Installment, kBudget));
}

[[maybe_unused]] const bool kRegistered = [] {
  static const RateTable moving = Rates(true), flat = Rates(false);
  static const Plan full = FullPlan(), quiet = QuietPlan(), accounts = AccountsPlan();
  static const Plan by_months = YearlySplitPlan(Accrual::Monthly),
                    by_days = YearlySplitPlan(Accrual::Bank);
  benchmark::RegisterBenchmark("Plan/full", [](benchmark::State& s) {
    RunEngine(s, full, moving);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Plan/no_events", [](benchmark::State& s) {
    RunEngine(s, quiet, flat);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Plan/accounts_yearly", [](benchmark::State& s) {
    RunEngine(s, accounts, flat);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Plan/monthly_repricing", [](benchmark::State& s) {
    RunEngine(s, by_months, moving);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Plan/bank_split_yearly", [](benchmark::State& s) {
    RunEngine(s, by_days, moving);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BareLoop/same_rows", BareLoop)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Solve/first_payment", FirstPaymentOnce);
  benchmark::RegisterBenchmark("Solve/amount_step_1000",
                               [](benchmark::State& s) { SolveAmountBy(s, kDefaultAmountStep); });
  benchmark::RegisterBenchmark("Solve/amount_step_1",
                               [](benchmark::State& s) { SolveAmountBy(s, 100); });
  benchmark::RegisterBenchmark("Solve/months_past_bracket", SolveMonthsPastBracket);
  benchmark::RegisterBenchmark("Solve/rate", SolveRateOfPayment);
  return true;
}();

}  // namespace
}  // namespace gjj::plan

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gjj::bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& seconds = reporter.Seconds();
  std::printf("\nRatios of CPU time (lower is better):\n");
  gjj::bench::PrintRatio(seconds, "Plan/no_events", "BareLoop/same_rows", 2.0);
  gjj::bench::PrintRatio(seconds, "Plan/bank_split_yearly", "Plan/monthly_repricing", 2.0);
  // Two accounts, deposits, interest and a yearly prepayment beside the loan, against the loan.
  gjj::bench::PrintRatio(seconds, "Plan/accounts_yearly", "Plan/no_events", 2.0);
  // Each solver in first payments: a few for the amount (an estimate, then the proof at its edge),
  // about 20 for the rate (a search over 10^6 rates), a few dozen for the term.
  gjj::bench::PrintRatio(seconds, "Solve/amount_step_1000", "Solve/first_payment", 10.0);
  gjj::bench::PrintRatio(seconds, "Solve/amount_step_1", "Solve/first_payment", 10.0);
  gjj::bench::PrintRatio(seconds, "Solve/months_past_bracket", "Solve/first_payment", 40.0);
  gjj::bench::PrintRatio(seconds, "Solve/rate", "Solve/first_payment", 40.0);
  if (const auto full = seconds.find("Plan/full"); full != seconds.end()) {
    const double us = full->second * 1e6;
    std::printf("%-48s   %-40s %6.1f us (target <= 200 us) %s\n", "Plan/full", "", us,
                us <= 200 ? "ok" : "MISSED");
  }
  std::fflush(stdout);
  return 0;
}

// The planner after an edit: the plan recalculated by the engine and the window repainted, for a
// 30-year two-part plan with a dozen events. The target is one frame (16 ms), on the CPU time of
// the best run, printed after the usual table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "ErrorReport.h"
#include "FontSubstitutes.h"
#include "OffscreenBench.h"
#include "PlanDocument.h"
#include "PlannerRates.h"
#include "PlannerWindow.h"

namespace gjj {
namespace {

plan::Date Day(int y, unsigned m, unsigned d) {
  return plan::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// A provident part and a commercial LPR part over 30 years, with eight prepayments (both
// strategies) and four spread changes.
plan::Plan ThirtyYearPlan() {
  plan::Plan p;
  p.name = "bench";
  p.start = Day(2020, 3, 15);
  p.parts = {{plan::PartKind::Provident, 60'000'000, 360, plan::Method::Installment,
              plan::ProvidentRate{plan::Home::First}},
             {plan::PartKind::Commercial, 140'000'000, 360, plan::Method::Principal,
              plan::LprRate{plan::LprTenor::FiveYear, -30, plan::Reprice::January}}};
  for (int i = 0; i < 8; ++i) {
    p.events.push_back(
        {Day(2021 + 3 * i, 6, 1), i % 2,
         plan::Prepay{5'000'000, i % 3 ? plan::Strategy::Shorten : plan::Strategy::Lower}});
  }
  for (int i = 0; i < 4; ++i)
    p.events.push_back({Day(2022 + 5 * i, 1, 10), 1, plan::SpreadChange{-40 + 10 * i}});
  return p;
}

PlannerRates& Rates() {
  static auto* rates = new PlannerRates({{GJJ_BENCH_RATES_PATH, false}});
  return *rates;
}

PlannerWindow& Window() {
  static PlannerWindow* window = [] {
    auto* created = new PlannerWindow(&Rates());
    created->setAttribute(Qt::WA_DeleteOnClose, false);
    created->resize(1200, 760);
    created->show();
    created->Current().Edit(QStringLiteral("plan"), {},
                            [](plan::Plan& p) { p = ThirtyYearPlan(); });
    QCoreApplication::processEvents();
    return created;
  }();
  return *window;
}

// One edit as the user makes it (the commercial amount, alternating so each run changes it),
// then the window painted as the next frame would paint it.
void BM_EditRecalculateRepaint(benchmark::State& state) {
  PlannerWindow& window = Window();
  plan::Fen amount = 140'000'000;
  for (auto _ : state) {
    amount = amount == 140'000'000 ? 140'000'100 : 140'000'000;
    window.Current().Edit(QStringLiteral("amount"), QStringLiteral("parts[1].amount"),
                          [amount](plan::Plan& p) { p.parts[1].amount = amount; });
    window.repaint();
  }
  if (!window.Outcome(window.CurrentScenario()).Ok()) state.SkipWithError("plan has an error");
}

// The engine alone on the same plan and its baseline, for scale.
void BM_EvaluateOnly(benchmark::State& state) {
  const plan::Plan plan = ThirtyYearPlan();
  for (auto _ : state) benchmark::DoNotOptimize(EvaluatePlan(plan, Rates().Table()));
  if (!EvaluatePlan(plan, Rates().Table()).Ok()) state.SkipWithError("plan has an error");
}

BENCHMARK(BM_EditRecalculateRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gjj

int main(int argc, char** argv) {
  const auto seconds = gjj::bench::RunOffscreenBenchmarks(argc, argv);
  if (!seconds) return 1;

  std::printf("\nTargets (CPU time of the best run):\n");
  const auto found = seconds->find("BM_EditRecalculateRepaint");
  if (found != seconds->end()) {
    const double ms = found->second * 1000;
    std::printf("%-48s %8.2f ms  (target < 16.00 ms) %s\n", "edit, recalculate and repaint", ms,
                ms < 16 ? "ok" : "MISSED");
  }
  std::fflush(stdout);
  return 0;
}

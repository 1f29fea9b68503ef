// The summary pass of each method (rows computed and dropped) beside the same recurrence in plain
// doubles without any checks (BareLoops.h): the price of the checked arithmetic.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <string>

#include "BareLoops.h"
#include "Schedule.h"

namespace gjj {
namespace {

constexpr double kAmount = 100;  // one million yuan
constexpr double kRate = 5.15;
constexpr std::int32_t kMillion = 1'000'000;
constexpr std::int32_t kMaxTerm = std::numeric_limits<std::int32_t>::max();

void SummaryPass(benchmark::State& state, RepaymentMethod method, std::int32_t term, double rate) {
  for (auto _ : state) {
    ScheduleCursor cursor(method, term, kAmount, rate);
    while (!cursor.Done()) cursor.Next();
    ScheduleSummary summary = cursor.Summary();
    benchmark::DoNotOptimize(summary);
  }
  state.SetItemsProcessed(state.iterations() * term);
}

// One pair per size. At 2147483647 periods (1 + r)^n leaves even the extended range at any
// positive rate, so installments run interest-free there; the name says so.
void RegisterPair(const std::string& label, RepaymentMethod method, std::int32_t term,
                  double rate) {
  const std::string suffix = label + "/" + std::to_string(term);
  auto* checked = benchmark::RegisterBenchmark(
      ("SummaryPass/" + suffix).c_str(),
      [=](benchmark::State& state) { SummaryPass(state, method, term, rate); });
  auto* bare =
      benchmark::RegisterBenchmark(("BareLoop/" + suffix).c_str(), [=](benchmark::State& state) {
        if (method == RepaymentMethod::kEqualInstallment) {
          bench::BareInstallment(state, term, kAmount, rate);
        } else {
          bench::BarePrincipal(state, term, kAmount, rate);
        }
      });
  for (auto* bench : {checked, bare}) {
    bench->Unit(benchmark::kMillisecond);
    if (term > kMillion) bench->Iterations(1);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  RegisterPair("Installment", RepaymentMethod::kEqualInstallment, kMillion, kRate);
  RegisterPair("Principal", RepaymentMethod::kEqualPrincipal, kMillion, kRate);
  RegisterPair("InstallmentRate0", RepaymentMethod::kEqualInstallment, kMaxTerm, 0);
  RegisterPair("Principal", RepaymentMethod::kEqualPrincipal, kMaxTerm, kRate);
  return true;
}();

}  // namespace
}  // namespace gjj

// The summary pass of each method (rows computed and dropped) beside the same recurrence in plain
// doubles without any checks: the price of the checked arithmetic.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <string>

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

void BareInstallment(benchmark::State& state, std::int32_t term, double rate) {
  const ScheduleCursor setup(RepaymentMethod::kEqualInstallment, term, kAmount, rate);
  for (auto _ : state) {
    double payment = setup.FixedAmount();
    double r = setup.MonthlyRate();
    double remaining = setup.Principal();
    benchmark::DoNotOptimize(payment);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(remaining);
    double total = 0;
    for (std::int64_t k = 0; k < term; ++k) {
      const double interest = remaining * r;
      const double principal = payment - interest;
      remaining = remaining - principal;
      total = total + interest;
    }
    benchmark::DoNotOptimize(remaining);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * term);
}

void BarePrincipal(benchmark::State& state, std::int32_t term, double rate) {
  const ScheduleCursor setup(RepaymentMethod::kEqualPrincipal, term, kAmount, rate);
  for (auto _ : state) {
    double fixed = setup.FixedAmount();
    double r = setup.MonthlyRate();
    double remaining = setup.Principal();
    benchmark::DoNotOptimize(fixed);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(remaining);
    double total = 0, first = 0, second = 0;
    for (std::int64_t k = 1; k <= term; ++k) {
      const double interest = remaining * r;
      const double payment = fixed + interest;
      if (k == 1) {
        first = payment;
      } else if (k == 2) {
        second = payment;
      }
      remaining = remaining - fixed;
      total = total + interest;
    }
    double decline = first - second;
    benchmark::DoNotOptimize(remaining);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(decline);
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
          BareInstallment(state, term, rate);
        } else {
          BarePrincipal(state, term, rate);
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

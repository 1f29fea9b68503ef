// The schedule recurrence in plain doubles without any checks: the baseline that the checked
// passes (the core's summary pass, the table's pass in the window) are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "Schedule.h"

namespace gjj::bench {

inline void BareInstallment(benchmark::State& state, std::int32_t term, double amount,
                            double rate) {
  const ScheduleCursor setup(RepaymentMethod::kEqualInstallment, term, amount, rate);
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

inline void BarePrincipal(benchmark::State& state, std::int32_t term, double amount, double rate) {
  const ScheduleCursor setup(RepaymentMethod::kEqualPrincipal, term, amount, rate);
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

}  // namespace gjj::bench

// MoneyText beside the C library's "%.2f", and one read of a decimal field.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FieldIo.h"
#include "Schedule.h"
#include "TextFields.h"
#include "UTUtils.h"

namespace gjj {
namespace {

// The amounts of a real schedule: cents, thousands and the small remaining at the end.
const std::vector<double>& ScheduleAmounts() {
  static const std::vector<double> amounts = [] {
    std::vector<double> values;
    ScheduleCursor cursor(RepaymentMethod::kEqualInstallment, 256, 100, 5.15);
    while (!cursor.Done()) {
      const ScheduleRow row = cursor.Next();
      values.insert(values.end(), {row.payment, row.interest, row.principal, row.remaining});
    }
    return values;
  }();
  return amounts;
}

void BM_MoneyText(benchmark::State& state) {
  const std::vector<double>& values = ScheduleAmounts();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = TUtils::MoneyText(values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyText)->Name("MoneyText");

void BM_Snprintf(benchmark::State& state) {
  const std::vector<double>& values = ScheduleAmounts();
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.2f", values[i++ % values.size()]);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Snprintf)->Name("snprintf%.2f");

void BM_ReadFloatField(benchmark::State& state, const char* typed) {
  TextLabel label;
  for (auto _ : state) {
    TextField field(typed);
    double value = 0;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(field, label, -1, value, flag);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ReadFloatField, rate, "5.15")->Name("ReadFloatField/5.15");
BENCHMARK_CAPTURE(BM_ReadFloatField, untidy, "  1234567.895 ")
    ->Name("ReadFloatField/untidy_1234567.895");

}  // namespace
}  // namespace gjj

// Calculating through the panel and showing the last row of the schedule, for terms up to the
// largest the term field accepts. Each benchmark also reports the process's peak resident memory
// while it ran (the peak is reset before it starts). The calculation runs beside a bare loop of
// the same recurrence (BareLoops.h), and the program prints their ratio against its target.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <fstream>
#include <string>

#include "BareLoops.h"
#include "ErrorReport.h"
#include "FontSubstitutes.h"
#include "OffscreenBench.h"
#include "ScheduleView.h"
#include "UFrmGjj.h"

namespace gjj {
namespace {

// kB from /proc/self/status, 0 when unavailable.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

// Resets VmHWM to the current resident size (Linux 4.0 and later).
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void ReportMemory(benchmark::State& state) {
  state.counters["peak_MiB"] = static_cast<double>(StatusKb("VmHWM")) / 1024;
  state.counters["rss_MiB"] = static_cast<double>(StatusKb("VmRSS")) / 1024;
}

// The inputs of the measured case: 100 x 10,000 yuan at 5.15 %, equal principal.
constexpr double kAmount = 100;
constexpr double kRate = 5.15;

void Calculate(TFrmGjj& panel, std::int64_t term) {
  panel.TxtLoan->setText(QStringLiteral("100"));
  panel.TxtMonths->setText(QString::number(term));
  panel.TxtRate->setText(QStringLiteral("5.15"));
  panel.RBtnBenJin->setChecked(true);
  panel.BtnCalcClick();
}

TFrmGjj& Panel() {
  static TFrmGjj* panel = [] {
    auto* created = new TFrmGjj;
    created->show();
    QCoreApplication::processEvents();
    return created;
  }();
  return *panel;
}

void BM_Calculate(benchmark::State& state) {
  TFrmGjj& panel = Panel();
  panel.BtnResetClick();
  ResetPeak();
  for (auto _ : state) {
    Calculate(panel, state.range(0));
  }
  ReportMemory(state);
  if (panel.LVDaiKuan->SourceRowCount() != state.range(0)) state.SkipWithError("no schedule");
}

void BM_ShowLastRow(benchmark::State& state) {
  TFrmGjj& panel = Panel();
  Calculate(panel, state.range(0));
  ScheduleView& table = *panel.LVDaiKuan;
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    table.scrollToTop();
    table.grab();  // the first block is cached now; the last one is not
    state.ResumeTiming();
    table.scrollToBottom();
    benchmark::DoNotOptimize(table.grab());
  }
  ReportMemory(state);
  if (table.TopRow() + table.FullyVisibleRows() != state.range(0)) {
    state.SkipWithError("last row not shown");
  }
}

void BM_BareLoop(benchmark::State& state) {
  bench::BarePrincipal(state, static_cast<std::int32_t>(state.range(0)), kAmount, kRate);
}

BENCHMARK(BM_Calculate)->Arg(360)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calculate)->Arg(2'147'483'647)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop)->Arg(2'147'483'647)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLastRow)->Arg(360)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLastRow)->Arg(2'147'483'647)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gjj

int main(int argc, char** argv) {
  const auto seconds = gjj::bench::RunOffscreenBenchmarks(argc, argv);
  if (!seconds) return 1;

  // The table's pass against the bare loop of the same term: the target holds at every size.
  std::printf("\nRatios of CPU time per run (lower is better):\n");
  for (const char* size : {"1000000", "2147483647/iterations:1"}) {
    gjj::bench::PrintRatio(*seconds, std::string("BM_Calculate/") + size,
                           std::string("BM_BareLoop/") + size, 1.2);
  }
  std::fflush(stdout);
  return 0;
}

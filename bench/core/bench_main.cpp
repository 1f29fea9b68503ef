// Runs the benchmarks, then prints each checked/bare ratio beside its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "RecordingReporter.h"

using gjj::bench::PrintRatio;
using gjj::bench::RecordingReporter;

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nRatios of CPU time per item (lower is better):\n");
  const auto& seconds = reporter.Seconds();
  for (const auto& [name, unused] : seconds) {
    const std::string prefix = "SummaryPass/";
    if (name.rfind(prefix, 0) == 0) {
      PrintRatio(seconds, name, "BareLoop/" + name.substr(prefix.size()), 1.2);
    }
  }
  PrintRatio(seconds, "MoneyText", "snprintf%.2f", 1.0);
  std::fflush(stdout);
  return 0;
}

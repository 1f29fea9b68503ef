// Runs the benchmarks, then prints each checked/bare ratio beside its target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the best CPU seconds per iteration of every benchmark (the machine may be shared, so CPU
// time is steadier than wall time) while the console shows the usual table.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      auto [it, inserted] = seconds_.emplace(run.benchmark_name(), seconds);
      if (!inserted) it->second = std::min(it->second, seconds);
    }
  }
  const std::map<std::string, double>& Seconds() const { return seconds_; }

 private:
  std::map<std::string, double> seconds_;
};

void PrintRatio(const std::map<std::string, double>& seconds, const std::string& measured,
                const std::string& baseline, double target) {
  const auto m = seconds.find(measured), b = seconds.find(baseline);
  if (m == seconds.end() || b == seconds.end() || b->second <= 0) return;
  const double ratio = m->second / b->second;
  std::printf("%-48s / %-40s %6.2f  (target <= %.2f) %s\n", measured.c_str(), baseline.c_str(),
              ratio, target, ratio <= target ? "ok" : "MISSED");
}

}  // namespace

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

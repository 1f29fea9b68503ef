// The console table of Google Benchmark plus the best CPU seconds per iteration of every
// benchmark, so a program can print its ratios against baselines measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace gjj::bench {

// CPU time, not wall time: the machine may be shared, and CPU time is steadier.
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

// "measured / baseline  ratio  (target <= t) ok|MISSED"; nothing when either is missing.
inline void PrintRatio(const std::map<std::string, double>& seconds, const std::string& measured,
                       const std::string& baseline, double target) {
  const auto m = seconds.find(measured), b = seconds.find(baseline);
  if (m == seconds.end() || b == seconds.end() || b->second <= 0) return;
  const double ratio = m->second / b->second;
  std::printf("%-48s / %-40s %6.2f  (target <= %.2f) %s\n", measured.c_str(), baseline.c_str(),
              ratio, target, ratio <= target ? "ok" : "MISSED");
}

}  // namespace gjj::bench

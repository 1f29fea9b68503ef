// The start of every window benchmark: an offscreen QApplication with the program's fonts, errors
// printed instead of shown, then the benchmarks run through the recording reporter.
#pragma once

#include <QApplication>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "ErrorReport.h"
#include "FontSubstitutes.h"
#include "RecordingReporter.h"

namespace gjj::bench {

// Runs the registered benchmarks inside an offscreen application; the best CPU seconds per
// benchmark, or nothing when the command line had arguments Google Benchmark does not know.
inline std::optional<std::map<std::string, double>> RunOffscreenBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  SetErrorBox([](const QString& text, const QString&) {
    std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Seconds();
}

}  // namespace gjj::bench

#include "CliMain.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AffordCommand.h"
#include "CliOptions.h"
#include "ExitCodes.h"
#include "FloatErrors.h"
#include "LoanFields.h"
#include "OutputBuffer.h"
#include "PlanCommand.h"
#include "Schedule.h"
#include "ScheduleWriters.h"
#include "Separators.h"
#include "SolveCommand.h"
#include "SystemErrors.h"

namespace gjj::cli {
namespace {

constexpr const char* kProgram = "gjj-cli";

// The locale's separator when it is a single byte, else 0, which SetCurrentSeparators replaces by
// the default as it does any other byte it cannot use.
char SingleByte(const char* text) {
  return text != nullptr && text[0] != '\0' && text[1] == '\0' ? text[0] : '\0';
}

void TakeSeparatorsFromLocale() {
  std::setlocale(LC_ALL, "");
  const std::lconv* conv = std::localeconv();
  SetCurrentSeparators(
      Separators{SingleByte(conv->decimal_point), SingleByte(conv->thousands_sep)});
}

void PrintError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

// Flushes stdout; a failed write is an error of its own, whatever happened before.
int Finish(OutputBuffer& out, int code) {
  if (!out.Flush()) {
    PrintError(std::string("cannot write the output: ") + std::strerror(out.Error()));
    return kIoError;
  }
  return code;
}

int Run(const Options& options, OutputBuffer& out) {
  const bool json = options.format == OutputFormat::kJson;
  const auto math_error = [&](const EMathError& error) {
    if (json) {
      WriteJsonError("", error.what(), out);
      return Finish(out, kMathError);
    }
    const int code = Finish(out, kMathError);  // what was written stays, the error follows it
    PrintError(error.what());
    return code;
  };

  LoanFields fields;
  try {
    fields = ReadLoanFields(options.amount, options.months, options.rate);
  } catch (const EMathError& error) {
    return math_error(error);
  }
  if (!fields.rejected_field.empty()) {
    if (json) {
      WriteJsonError(fields.rejected_field, fields.message, out);
      return Finish(out, kFieldRejected);
    }
    PrintError(fields.rejected_field + ": " + fields.message);
    return Finish(out, kFieldRejected);
  }

  std::optional<ScheduleCursor> cursor;
  try {
    cursor.emplace(options.method, fields.months, fields.amount, fields.rate);
  } catch (const EMathError& error) {
    return math_error(error);
  }

  try {
    switch (options.format) {
      case OutputFormat::kTable:
        WriteTable(*cursor, options.summary_only, out);
        break;
      case OutputFormat::kCsv:
        WriteCsv(*cursor, options.summary_only, out);
        break;
      case OutputFormat::kJson:
        WriteJson(fields, *cursor, options.summary_only, out);
        break;
    }
  } catch (const EMathError& error) {
    if (json) return Finish(out, kMathError);  // the JSON object already carries the error
    return math_error(error);
  }
  return Finish(out, kOk);
}

}  // namespace

int Main(int argc, char** argv) {
  try {
    // A closed pipe or a file size limit (ulimit -f) must show up as a failed write, not end the
    // process silently.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    TakeSeparatorsFromLocale();

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = ParseOptions(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
      PrintError(usage->message);
      std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
      return kUsage;
    }
    OutputBuffer out(1);
    if (std::holds_alternative<HelpRequest>(parsed)) {
      out << HelpText();
      return Finish(out, kOk);
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
      out << VersionText();
      return Finish(out, kOk);
    }
    if (const auto* plan_options = std::get_if<PlanOptions>(&parsed)) {
      const CommandOutput result = RunPlanCommand(*plan_options, ProcessRatePlaces());
      for (const std::string& note : result.notes) PrintError(note);
      out << result.out;
      if (!result.err.empty()) PrintError(result.err);
      return Finish(out, result.exit_code);
    }
    if (const auto* afford_options = std::get_if<AffordOptions>(&parsed)) {
      const CommandOutput result = RunAffordCommand(*afford_options, ProcessRatePlaces());
      out << result.out;
      if (!result.err.empty()) PrintError(result.err);
      return Finish(out, result.exit_code);
    }
    if (const auto* solve_options = std::get_if<SolveOptions>(&parsed)) {
      const CommandOutput result = RunSolveCommand(*solve_options, ProcessRatePlaces());
      out << result.out;
      if (!result.err.empty()) PrintError(result.err);
      return Finish(out, result.exit_code);
    }
    return Run(std::get<Options>(parsed), out);
  } catch (const std::bad_alloc&) {
    PrintError(OutOfMemoryText());
  } catch (const std::exception& error) {
    PrintError(error.what());
  } catch (...) {
    PrintError("unexpected error");
  }
  return kSoftware;
}

}  // namespace gjj::cli

// How gjj-cli ends: exit code, and where its message goes, for each kind of outcome.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CliProcess.h"

namespace gjj::cli::testing {
namespace {

const std::string kFieldMessage = "请重新输入正确的数据!";

struct ExitCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  std::string stdout_has;  // empty: stdout must be empty
  std::string stderr_has;  // empty: stderr must be empty
};

const ExitCase kExitCases[] = {
    {"installments",
     {"--amount", "100", "--months", "240", "--rate", "5.15"},
     0,
     "每期月供：6682.70",
     ""},
    {"principal",
     {"--amount", "100", "--months", "240", "--rate", "5.15", "--method", "principal"},
     0,
     "首月月供：8458.33",
     ""},
    {"value_after_equals", {"--amount=100", "--months=240", "--rate=5.15"}, 0, "6682.70", ""},
    {"interest_free_installments",
     {"--amount", "1.2", "--months", "12", "--rate", "0"},
     0,
     "每期月供：1000.00",
     ""},
    {"help", {"--help"}, 0, "Usage: gjj-cli", ""},
    {"version", {"--version"}, 0, std::string("gjj-cli ") + GJJ_VERSION_TEXT + "\n", ""},
    {"version_despite_bad_usage", {"--bogus", "--version"}, 0, "gjj-cli ", ""},
    {"help_before_version", {"--version", "--help"}, 0, "Usage: gjj-cli", ""},

    {"blank_amount",
     {"--amount", "", "--months", "240", "--rate", "5.15"},
     2,
     "",
     "amount: " + kFieldMessage},
    {"negative_amount",
     {"--amount", "-1", "--months", "240", "--rate", "5.15"},
     2,
     "",
     "amount: " + kFieldMessage},
    {"fractional_months",
     {"--amount", "100", "--months", "12.0", "--rate", "5.15"},
     2,
     "",
     "months: " + kFieldMessage},
    {"word_rate",
     {"--amount", "100", "--months", "240", "--rate", "abc"},
     2,
     "",
     "rate: " + kFieldMessage},
    {"first_rejected_only",
     {"--amount", "1,000", "--months", "-5", "--rate", "x"},
     2,
     "",
     "gjj-cli: amount: " + kFieldMessage + "\n"},

    {"term0_installments",
     {"--amount", "100", "--months", "0", "--rate", "5.15"},
     3,
     "",
     "Floating point division by zero"},
    {"term0_rate0",
     {"--amount", "100", "--months", "0", "--rate", "0"},
     3,
     "",
     "Invalid floating point operation"},
    {"term0_principal_amount0",
     {"--amount", "0", "--months", "0", "--rate", "5.15", "--method", "principal"},
     3,
     "",
     "Invalid floating point operation"},
    {"absurd_amount",
     {"--amount", "1e305", "--months", "12", "--rate", "5.15"},
     3,
     "",
     "Floating point overflow"},
    // Rounding the largest doubles to cents leaves the range while the field is read.
    {"amount_rounds_beyond_range",
     {"--amount", "1.7976931348623157e308", "--months", "12", "--rate", "5.15"},
     3,
     "",
     "Floating point overflow"},

    {"no_arguments", {}, 64, "", "Try 'gjj-cli --help'"},
    {"missing_rate", {"--amount", "100", "--months", "240"}, 64, "", "missing --rate"},
    {"missing_value",
     {"--amount", "100", "--months", "240", "--rate"},
     64,
     "",
     "--rate needs a value"},
    {"unknown_option",
     {"--amount", "1", "--months", "1", "--rate", "1", "--verbose"},
     64,
     "",
     "unknown option '--verbose'"},
    {"bad_method",
     {"--amount", "1", "--months", "1", "--rate", "1", "--method", "annuity"},
     64,
     "",
     "invalid --method 'annuity'"},
    {"bad_format",
     {"--amount", "1", "--months", "1", "--rate", "1", "--format", "xml"},
     64,
     "",
     "invalid --format 'xml'"},
    {"stray_argument",
     {"--amount", "1", "--months", "1", "--rate", "1", "extra"},
     64,
     "",
     "unexpected argument 'extra'"},
    {"repeated_option",
     {"--amount", "1", "--amount", "2", "--months", "1", "--rate", "1"},
     64,
     "",
     "--amount given twice"},
};

TEST(CliExitTest, ExitCodeAndMessagePerOutcome) {
  for (const ExitCase& c : kExitCases) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(RunCli(c.args), c.exit_code, c.stdout_has, c.stderr_has);
  }
}

TEST(CliExitTest, OutputThatCannotBeWrittenIsAFailure) {
  const std::vector<std::string> args = {"--amount", "100",  "--months", "240",
                                         "--rate",   "5.15", "--format", "csv"};
  const CliResult full_disk = RunShell(CliCommand(args, "C") + " >/dev/full");
  EXPECT_EQ(full_disk.exit_code, 74);
  EXPECT_NE(full_disk.err.find("cannot write the output"), std::string::npos) << full_disk.err;

  // The reader goes away after one byte; a long schedule must stop and say so, not succeed.
  const std::string status_path = TempPath("status.txt");
  std::vector<std::string> long_args = args;
  long_args[3] = "2000000";
  const CliResult closed_pipe = RunShell("{ " + CliCommand(long_args, "C") + "; echo $? >" +
                                         ShellQuote(status_path) + "; } | head -c 1");
  EXPECT_EQ(ReadFile(status_path), "74\n");
  std::remove(status_path.c_str());
  EXPECT_NE(closed_pipe.err.find("Broken pipe"), std::string::npos) << closed_pipe.err;

  // A file size limit (ulimit -f, in blocks) fails the write with EFBIG instead of ending the
  // program by SIGXFSZ; the file keeps what fitted.
  const std::string out_path = TempPath("limited.txt");
  long_args[3] = "2400";
  const CliResult limited =
      RunShell("ulimit -f 1; " + CliCommand(long_args, "C") + " >" + ShellQuote(out_path));
  EXPECT_EQ(limited.exit_code, 74);
  EXPECT_NE(limited.err.find("cannot write the output: File too large"), std::string::npos)
      << limited.err;
  EXPECT_FALSE(ReadFile(out_path).empty());
  std::remove(out_path.c_str());
}

}  // namespace
}  // namespace gjj::cli::testing

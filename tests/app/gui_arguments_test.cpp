// gjj's command line: what each form asks for, and the built program answering --help and
// --version without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliProcess.h"
#include "GuiArguments.h"

namespace gjj::app {
namespace {

using Kind = GuiCommand::Kind;

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  Kind kind;
  std::string error;
};

const ParseCase kParseCases[] = {
    {"nothing", {}, Kind::kRun, ""},
    {"help", {"--help"}, Kind::kHelp, ""},
    {"version", {"--version"}, Kind::kVersion, ""},
    {"help_wins_over_version", {"--version", "--help"}, Kind::kHelp, ""},
    {"help_wins_over_bad_usage", {"--bogus", "stray", "--help"}, Kind::kHelp, ""},
    {"version_wins_over_bad_usage", {"stray", "--version"}, Kind::kVersion, ""},
    {"unknown_option", {"--bogus"}, Kind::kUsageError, "unknown option '--bogus'"},
    {"unknown_option_with_value", {"--bogus=1"}, Kind::kUsageError, "unknown option '--bogus'"},
    {"unknown_short_option", {"-x"}, Kind::kUsageError, "unknown option '-x'"},
    {"stray_argument", {"plan.txt"}, Kind::kUsageError, "unexpected argument 'plan.txt'"},
    {"lone_dash_is_an_argument", {"-"}, Kind::kUsageError, "unexpected argument '-'"},
    // After "--" nothing is an option, not even --help.
    {"end_of_options", {"--"}, Kind::kRun, ""},
    {"help_after_end_of_options",
     {"--", "--help"},
     Kind::kUsageError,
     "unexpected argument '--help'"},
    {"prefix_is_no_option", {"--hel"}, Kind::kUsageError, "unknown option '--hel'"},
};

TEST(GuiArgumentsTest, WhatEachCommandLineAsksFor) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    const GuiCommand command = ParseGuiArguments(c.args);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.error, c.error);
  }
}

// The planner's ways in: --plan with or without a file, and a plan file alone.
TEST(GuiArgumentsTest, PlanFilesAndThePlanOptionOpenThePlanner) {
  struct PlanCase {
    const char* name;
    std::vector<std::string> args;
    Kind kind;
    bool planner;
    std::string file;
    std::string error;
  };
  const PlanCase cases[] = {
      {"plan_alone", {"--plan"}, Kind::kRun, true, "", ""},
      {"plan_with_file", {"--plan", "a.json"}, Kind::kRun, true, "a.json", ""},
      {"plan_equals_file", {"--plan=b.gjjplan"}, Kind::kRun, true, "b.gjjplan", ""},
      {"plan_file_alone", {"/x/家.GJJPLAN"}, Kind::kRun, true, "/x/家.GJJPLAN", ""},
      {"plan_file_after_end_of_options", {"--", "-a.gjjplan"}, Kind::kRun, true, "-a.gjjplan", ""},
      {"plan_then_option", {"--plan", "--version"}, Kind::kVersion, false, "", ""},
      {"two_files",
       {"a.gjjplan", "b.gjjplan"},
       Kind::kUsageError,
       false,
       "",
       "more than one plan file"},
      {"plan_file_and_another",
       {"--plan", "a.json", "b.gjjplan"},
       Kind::kUsageError,
       false,
       "",
       "more than one plan file"},
      {"suffix_alone_is_no_file",
       {".gjjplan"},
       Kind::kUsageError,
       false,
       "",
       "unexpected argument '.gjjplan'"},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GuiCommand command = ParseGuiArguments(c.args);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.planner, c.planner);
    EXPECT_EQ(command.plan_file, c.file);
    EXPECT_EQ(command.error, c.error);
  }
}

TEST(GuiArgumentsTest, HelpListsEveryOptionItAccepts) {
  const std::string help = GuiHelpText();
  EXPECT_EQ(help.rfind("Usage: gjj ", 0), 0u) << help;
  for (const char* option : {"--help", "--version", "--plan [FILE]"}) {
    EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
  }
}

// The built program, with no display at all: Qt would abort on the xcb platform, so these pass
// only when the answer comes before QApplication.
TEST(GuiArgumentsTest, ProgramAnswersHelpAndVersionWithoutADisplay) {
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                                 cli::testing::ShellQuote(GJJ_GUI_PATH);
  const cli::testing::CliResult help = cli::testing::RunShell(no_display + " --help");
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_EQ(help.out, GuiHelpText());
  EXPECT_EQ(help.err, "");

  const cli::testing::CliResult version = cli::testing::RunShell(no_display + " --version");
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, std::string("gjj ") + GJJ_VERSION_TEXT + "\n");

  const cli::testing::CliResult full = cli::testing::RunShell(no_display + " --help >/dev/full");
  EXPECT_EQ(full.exit_code, 74);
  EXPECT_EQ(full.err, "gjj: cannot write the output: No space left on device\n");

  // Beyond a file size limit the write fails (EFBIG); SIGXFSZ would end the program (153).
  const std::string out_path = cli::testing::TempPath("help.txt");
  const cli::testing::CliResult limited = cli::testing::RunShell(
      "ulimit -f 0; " + no_display + " --help >" + cli::testing::ShellQuote(out_path));
  std::remove(out_path.c_str());
  EXPECT_EQ(limited.exit_code, 74);
}

// Qt's own options are taken out before gjj's are read; anything else is refused by name.
TEST(GuiArgumentsTest, ProgramRefusesUnknownArgumentsAfterQtsOwn) {
  const std::string gjj = cli::testing::ShellQuote(GJJ_GUI_PATH);
  const cli::testing::CliResult bad = cli::testing::RunShell(gjj + " -platform offscreen --bogus");
  EXPECT_EQ(bad.exit_code, 64);
  EXPECT_NE(bad.err.find("gjj: unknown option '--bogus'"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace gjj::app

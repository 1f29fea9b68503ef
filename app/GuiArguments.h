// gjj's own command line. Qt's options (-platform, -style, ...) are taken out by QApplication
// before these are read; --help and --version are answered before QApplication exists, so they
// need no display (help2man runs them while building).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gjj::app {

struct GuiCommand {
  enum class Kind { kRun, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kRun;
  std::string error;      // kUsageError: what is wrong, one line without the program name
  bool planner = false;   // kRun: open the planner window instead of the calculator
  std::string plan_file;  // kRun with planner: the plan file to open, "" for a new plan
};

// Parses the arguments after the program name. --help anywhere before "--" wins, then --version;
// --plan [FILE] (or --plan=FILE) and a lone FILE.gjjplan open the planner; any other option
// unknown here, a stray argument or a second plan file is a usage error.
//   {} -> kRun;  {"--version", "-x"} -> kVersion;  {"-x"} -> kUsageError "unknown option '-x'"
//   {"--plan"} -> kRun, planner;  {"a.gjjplan"} -> kRun, planner, plan_file "a.gjjplan"
GuiCommand ParseGuiArguments(const std::vector<std::string>& args);

// The text printed by --help: usage, what the program does, and every option of the table.
std::string GuiHelpText();

// The text printed by --version: "gjj 1.0" and a newline.
std::string GuiVersionText();

// Prints the help or the version when the command line asks for one and returns the exit code;
// returns nothing when the window should start. Call before QApplication.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv);

}  // namespace gjj::app

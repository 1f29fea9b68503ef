#include "GuiArguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace gjj::app {
namespace {

using Kind = GuiCommand::Kind;

// One row per option: the parser and the help text both read this table.
struct Option {
  std::string_view name;
  std::string_view argument;  // shown after the name in the help
  std::string_view help;
  Kind kind;
};

constexpr std::string_view kPlanOption = "--plan";
constexpr std::string_view kPlanSuffix = ".gjjplan";

constexpr Option kOptions[] = {
    {"--help", "", "print this help and exit", Kind::kHelp},
    {"--version", "", "print the version and exit", Kind::kVersion},
    {kPlanOption, " [FILE]", "open the loan planner (贷款方案), with the plan in FILE if given",
     Kind::kRun},
};

GuiCommand Command(Kind kind) {
  GuiCommand command;
  command.kind = kind;
  return command;
}

GuiCommand UsageError(std::string error) {
  GuiCommand command = Command(Kind::kUsageError);
  command.error = std::move(error);
  return command;
}

bool IsPlanFileName(std::string_view arg) {
  if (arg.size() <= kPlanSuffix.size()) return false;
  const std::string_view tail = arg.substr(arg.size() - kPlanSuffix.size());
  return std::equal(tail.begin(), tail.end(), kPlanSuffix.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

GuiCommand ParseGuiArguments(const std::vector<std::string>& args) {
  for (const Kind wins : {Kind::kHelp, Kind::kVersion}) {
    for (const std::string& arg : args) {
      if (arg == "--") break;
      const Option* option = FindOption(arg);
      if (option != nullptr && option->kind == wins) return Command(wins);
    }
  }
  GuiCommand command;
  bool options_ended = false;
  bool file_given = false;
  const auto take_file = [&](const std::string& file) {
    if (file_given) return false;
    file_given = true;
    command.planner = true;
    command.plan_file = file;
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && arg == kPlanOption) {
      command.planner = true;
      // The next argument is the file unless it is an option.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        if (!take_file(args[++i])) return UsageError("more than one plan file");
      }
      continue;
    }
    if (!options_ended && arg.rfind(std::string(kPlanOption) + "=", 0) == 0) {
      if (!take_file(arg.substr(kPlanOption.size() + 1)))
        return UsageError("more than one plan file");
      continue;
    }
    if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg.substr(0, arg.find('=')) + "'");
    }
    if (IsPlanFileName(arg)) {
      if (!take_file(arg)) return UsageError("more than one plan file");
      continue;
    }
    return UsageError("unexpected argument '" + arg + "'");
  }
  return command;
}

std::string GuiHelpText() {
  std::string text =
      "Usage: gjj [OPTION]... [FILE.gjjplan]\n"
      "公积金贷款 (housing loan calculator): opens the calculator window for housing\n"
      "provident-fund and commercial loans. Type the amount in 10,000 yuan (万元), the term in\n"
      "months and the annual rate, choose equal installments (等额本息) or equal principal\n"
      "(等额本金), and read the payment, the totals and the full repayment schedule.\n"
      "A plan file (FILE.gjjplan) given alone opens in the loan planner, which combines\n"
      "provident-fund and commercial parts, LPR repricing and prepayments.\n"
      "\n"
      "Options:\n";
  std::size_t width = 0;
  for (const Option& option : kOptions)
    width = std::max(width, option.name.size() + option.argument.size());
  for (const Option& option : kOptions) {
    const std::string shown = std::string(option.name) + std::string(option.argument);
    text +=
        "  " + shown + std::string(width + 4 - shown.size(), ' ') + std::string(option.help) + "\n";
  }
  text +=
      "\n"
      "Qt's standard options are accepted as well, for example -platform NAME or -style NAME.\n"
      "The same calculation for scripts: gjj-cli --help.\n";
  return text;
}

std::string GuiVersionText() {
  return std::string("gjj ") + GJJ_VERSION_TEXT + "\n";
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const GuiCommand command = ParseGuiArguments(args);
  std::string text;
  if (command.kind == Kind::kHelp) {
    text = GuiHelpText();
  } else if (command.kind == Kind::kVersion) {
    text = GuiVersionText();
  } else {
    return std::nullopt;
  }
  // A full disk or a file size limit is a failure, not a printed help, and says why.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const int write_error = errno;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed) return 0;
  // The failing call's reason: most often the flush, as the text fits the buffer.
  const int error = !flushed && errno != 0 ? errno : !written && write_error ? write_error : EIO;
  std::fprintf(stderr, "gjj: cannot write the output: %s\n", std::strerror(error));
  return 74;
}

}  // namespace gjj::app

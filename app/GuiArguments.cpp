#include "GuiArguments.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace gjj::app {
namespace {

using Kind = GuiCommand::Kind;

// One row per option: the parser and the help text both read this table.
struct Option {
  std::string_view name;
  std::string_view help;
  Kind kind;
};

constexpr Option kOptions[] = {
    {"--help", "print this help and exit", Kind::kHelp},
    {"--version", "print the version and exit", Kind::kVersion},
};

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
      if (option != nullptr && option->kind == wins) return {wins, {}};
    }
  }
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      return {Kind::kUsageError, "unknown option '" + arg.substr(0, arg.find('=')) + "'"};
    }
    return {Kind::kUsageError, "unexpected argument '" + arg + "'"};
  }
  return {};
}

std::string GuiHelpText() {
  std::string text =
      "Usage: gjj [OPTION]...\n"
      "公积金贷款 (housing loan calculator): opens the calculator window for housing\n"
      "provident-fund and commercial loans. Type the amount in 10,000 yuan (万元), the term in\n"
      "months and the annual rate, choose equal installments (等额本息) or equal principal\n"
      "(等额本金), and read the payment, the totals and the full repayment schedule.\n"
      "\n"
      "Options:\n";
  std::size_t width = 0;
  for (const Option& option : kOptions) width = std::max(width, option.name.size());
  for (const Option& option : kOptions) {
    text += "  " + std::string(option.name) + std::string(width + 4 - option.name.size(), ' ') +
            std::string(option.help) + "\n";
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
  // A full disk or a closed pipe is a failure, not a printed help.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 74;
}

}  // namespace gjj::app

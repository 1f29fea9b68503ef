// The command line of gjj-cli: which texts to read, which method to run, how to print it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Schedule.h"

namespace gjj::cli {

enum class OutputFormat { kTable, kCsv, kJson };

struct Options {
  std::string amount;  // the three field texts, exactly as given
  std::string months;
  std::string rate;
  RepaymentMethod method = RepaymentMethod::kEqualInstallment;
  OutputFormat format = OutputFormat::kTable;
  bool summary_only = false;
};

struct HelpRequest {};
struct VersionRequest {};

// What is wrong with the command line, in one line without the program name.
struct UsageError {
  std::string message;
};

// Parses the arguments after the program name. "--name VALUE" and "--name=VALUE" both work; the
// value of a field option is taken as it is, so "--amount -5" reaches the reader (and is rejected
// there), not the option parser. --help anywhere wins, then --version.
//   {"--amount", "100", "--months", "240", "--rate", "5.15"} -> Options (installments, table)
//   {"--amount", "100"} -> UsageError "missing --months"
//   {"--format", "xml", ...} -> UsageError "invalid --format 'xml' (table, csv or json)"
std::variant<Options, HelpRequest, VersionRequest, UsageError> ParseOptions(
    const std::vector<std::string>& args);

// The text printed by --help.
std::string HelpText();

// The text printed by --version: "gjj-cli 1.0" and a newline.
std::string VersionText();

}  // namespace gjj::cli

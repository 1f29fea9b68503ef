#include "CliOptions.h"

#include <optional>
#include <string_view>

namespace gjj::cli {
namespace {

struct Pending {
  std::optional<std::string> amount, months, rate, method, format;
  bool summary_only = false;
};

// The slot of an option that takes a value, or nullptr.
std::optional<std::string>* ValueSlot(Pending& pending, std::string_view name) {
  if (name == "--amount") return &pending.amount;
  if (name == "--months") return &pending.months;
  if (name == "--rate") return &pending.rate;
  if (name == "--method") return &pending.method;
  if (name == "--format") return &pending.format;
  return nullptr;
}

}  // namespace

std::variant<Options, HelpRequest, VersionRequest, UsageError> ParseOptions(
    const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help") return HelpRequest{};
  }
  for (const std::string& arg : args) {
    if (arg == "--version") return VersionRequest{};
  }
  Pending pending;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--summary-only") {
      pending.summary_only = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    std::optional<std::string>* slot = ValueSlot(pending, name);
    if (slot == nullptr) {
      if (arg.size() > 1 && arg[0] == '-') return UsageError{"unknown option '" + name + "'"};
      return UsageError{"unexpected argument '" + arg + "'"};
    }
    if (slot->has_value()) return UsageError{name + " given twice"};
    if (eq != std::string::npos) {
      *slot = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      *slot = args[++i];
    } else {
      return UsageError{name + " needs a value"};
    }
  }

  if (!pending.amount) return UsageError{"missing --amount"};
  if (!pending.months) return UsageError{"missing --months"};
  if (!pending.rate) return UsageError{"missing --rate"};

  Options options;
  options.amount = *pending.amount;
  options.months = *pending.months;
  options.rate = *pending.rate;
  options.summary_only = pending.summary_only;
  if (pending.method) {
    if (*pending.method == "installment") {
      options.method = RepaymentMethod::kEqualInstallment;
    } else if (*pending.method == "principal") {
      options.method = RepaymentMethod::kEqualPrincipal;
    } else {
      return UsageError{"invalid --method '" + *pending.method + "' (installment or principal)"};
    }
  }
  if (pending.format) {
    if (*pending.format == "table") {
      options.format = OutputFormat::kTable;
    } else if (*pending.format == "csv") {
      options.format = OutputFormat::kCsv;
    } else if (*pending.format == "json") {
      options.format = OutputFormat::kJson;
    } else {
      return UsageError{"invalid --format '" + *pending.format + "' (table, csv or json)"};
    }
  }
  return options;
}

std::string HelpText() {
  return R"(Usage: gjj-cli --amount TEXT --months TEXT --rate TEXT [OPTION]...

Computes a housing-loan repayment schedule, reading the three texts exactly as the calculator
reads its fields.

  --amount TEXT     loan amount in units of 10,000 yuan (万元)
  --months TEXT     term in months
  --rate TEXT       annual interest rate in percent
  --method M        installment: equal installments (等额本息, default)
                    principal: equal principal (等额本金)
  --format F        table (default), csv or json
  --summary-only    print the summary only (csv: one summary row instead of the schedule)
  --help            print this help
  --version         print the version

Numbers use the decimal separator of the current locale (LC_ALL, LC_NUMERIC) for input and output.

Exit status: 0 done; 2 a field was rejected (the first one is named); 3 arithmetic error (for
example term 0); 64 wrong usage; 74 the output could not be written.
)";
}

std::string VersionText() {
  return std::string("gjj-cli ") + GJJ_VERSION_TEXT + "\n";
}

}  // namespace gjj::cli

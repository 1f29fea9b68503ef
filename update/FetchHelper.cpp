#include "FetchHelper.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "Separators.h"
#include "UAutoUpdate.h"
#include "UpdateFlow.h"

namespace gjj {
namespace {

using plan::RateLayerKind;

constexpr int kUsage = 64;  // EX_USAGE

struct KindName {
  RateLayerKind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {{RateLayerKind::kShipped, "shipped"},
                                   {RateLayerKind::kDownloaded, "downloaded"},
                                   {RateLayerKind::kUser, "user"},
                                   {RateLayerKind::kGiven, "given"}};

const char* NameOf(RateLayerKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "given";
}

std::optional<RateLayerKind> KindOf(const std::string& name) {
  for (const KindName& k : kKindNames)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

// A count written by FetchHelperArguments: decimal digits only, at most 18 of them.
std::optional<long long> Count(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

constexpr std::string_view kNewerLine = "version newer";
constexpr std::string_view kRatesPrefix = "rates ";

}  // namespace

std::vector<std::string> FetchHelperArguments(const FetchOrder& order) {
  const HttpLimits& limits = order.rates.limits;
  std::vector<std::string> args = {"--version-file", order.version_file_url,
                                   "--decimal",      std::string(1, order.decimal),
                                   "--rates",        order.rates.url,
                                   "--state",        order.rates.state.string(),
                                   "--connect-ms",   std::to_string(limits.connect_timeout.count()),
                                   "--stall-s",      std::to_string(limits.stall_timeout.count()),
                                   "--total-ms",     std::to_string(limits.total_timeout.count()),
                                   "--max-body",     std::to_string(limits.max_body)};
  for (const plan::RateLayer& layer : order.rates.layers) {
    args.push_back(layer.optional ? "--optional-layer" : "--layer");
    args.push_back(NameOf(layer.kind));
    args.push_back(layer.path.string());
  }
  return args;
}

std::optional<FetchOrder> ParseFetchHelperArguments(const std::vector<std::string>& args) {
  FetchOrder order;
  HttpLimits& limits = order.rates.limits;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& value = args[i + 1];
    if (option == "--layer" || option == "--optional-layer") {
      const auto kind = KindOf(value);
      if (!kind || i + 2 >= args.size()) return std::nullopt;
      order.rates.layers.push_back({args[i + 2], option == "--optional-layer", *kind});
      ++i;
      continue;
    }
    if (option == "--version-file") {
      order.version_file_url = value;
    } else if (option == "--decimal") {
      if (value.size() != 1) return std::nullopt;
      order.decimal = value[0];
    } else if (option == "--rates") {
      order.rates.url = value;
    } else if (option == "--state") {
      order.rates.state = value;
    } else {
      const auto count = Count(value);
      if (!count) return std::nullopt;
      if (option == "--connect-ms") {
        limits.connect_timeout = std::chrono::milliseconds(*count);
      } else if (option == "--stall-s") {
        limits.stall_timeout = std::chrono::seconds(*count);
      } else if (option == "--total-ms") {
        limits.total_timeout = std::chrono::milliseconds(*count);
      } else if (option == "--max-body") {
        limits.max_body = static_cast<std::size_t>(*count);
      } else {
        return std::nullopt;
      }
    }
  }
  return order;
}

std::string FindingsText(const FetchFindings& findings) {
  std::string text;
  if (findings.newer_version) (text += kNewerLine) += '\n';
  // A note is one line; a line break in it would read as another finding.
  if (findings.rates_note && findings.rates_note->find('\n') == std::string::npos)
    ((text += kRatesPrefix) += *findings.rates_note) += '\n';
  return text;
}

FetchFindings ParseFindings(std::string_view text) {
  FetchFindings findings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // a line cut short counts for nothing
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line == kNewerLine) {
      findings.newer_version = true;
    } else if (line.starts_with(kRatesPrefix)) {
      findings.rates_note = std::string(line.substr(kRatesPrefix.size()));
    }
  }
  return findings;
}

int FetchHelperMain(int argc, char** argv) noexcept {
  try {
    // The calculator that started this waits for it; once it is gone, nobody would hear the
    // answer. Every file is replaced atomically, so ending at any point leaves none half written.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // It starts as the calculator's window first paints: the window comes first.
    ::setpriority(PRIO_PROCESS, 0, 10);
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const std::optional<FetchOrder> order = ParseFetchHelperArguments(args);
    if (!order) {
      std::fputs(
          "gjj-fetch: the calculator's update helper, started by gjj; not meant to be run by "
          "hand\n",
          stderr);
      return kUsage;
    }
    SetCurrentSeparators({order->decimal, order->decimal == ',' ? '.' : ','});
    FetchFindings findings;
    if (!order->version_file_url.empty()) {
      try {
        findings.newer_version =
            TAutoUpdate::CheckNewVersion(order->version_file_url, kCurrentVersion) == 1;
      } catch (...) {
        // Network, protocol or version-text failure: nothing to tell.
      }
    }
    RunRateFetch(order->rates,
                 [&findings](const std::string& note) { findings.rates_note = note; });
    const std::string text = FindingsText(findings);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

}  // namespace gjj

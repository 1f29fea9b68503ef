// The fetch helper, gjj-fetch: the version check and the rate-table fetch in a short-lived process
// of their own. The calculator starts it from the update thread and waits for it, so the window's
// process never maps libcurl or its TLS, Kerberos, LDAP and SSH libraries. The helper writes the
// rate layer and its state itself (atomically) and prints what the calculator must act on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RateFetch.h"

namespace gjj {

// What the helper is asked to do: its command line, built by the calculator.
struct FetchOrder {
  std::string version_file_url;  // empty: no version check
  char decimal = '.';            // the calculator's decimal separator, for the version text
  RateFetchJob rates;            // url empty: no rate fetch
};

// The order as the helper's arguments (without the program name), and back; nullopt for a
// command line the helper does not understand.
std::vector<std::string> FetchHelperArguments(const FetchOrder& order);
std::optional<FetchOrder> ParseFetchHelperArguments(const std::vector<std::string>& args);

// What the helper found out, as it prints it on standard output:
//   "version newer"            the published version is higher than the running one
//   "rates <LatestEntryNote>"  a new rate table is in place
// A check that failed or found nothing new prints nothing.
struct FetchFindings {
  bool newer_version = false;
  std::optional<std::string> rates_note;
};
std::string FindingsText(const FetchFindings& findings);
// Lines it does not know are skipped.
FetchFindings ParseFindings(std::string_view text);

// The helper program: does the order and prints the findings; 0, or 64 on a bad command line.
// The rate fetch logs on standard error as it always has. Never throws.
int FetchHelperMain(int argc, char** argv) noexcept;

}  // namespace gjj

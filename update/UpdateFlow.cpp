/*
 * Runs the background update work. StartUpdateCheckThread reads the decimal separator and starts a
 * detached thread that runs RunChecksInHelper. That function starts the fetch helper process,
 * waits for it up to a time limit and parses what it printed. It then sends the version result
 * through RunUpdateCheck before it hands any new rate note to the callback. RunUpdateCheck takes
 * any VersionCheck, so the same prompt sequence serves a direct TAutoUpdate check and the helper's
 * findings. Each entry point is noexcept and absorbs every exception; where there is something to
 * report, it writes a line to standard error.
 */
#include "UpdateFlow.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "FetchHelper.h"
#include "HelperProcess.h"
#include "Separators.h"
#include "UAutoUpdate.h"

namespace gjj {

std::string OpenFailureMessage(const std::string& download_site_url) {
  return "打开失败，请访问官网 " + download_site_url + " 下载。";
}

void RunUpdateCheck(IUpdatePrompt& prompt, const UpdateSites& sites) noexcept {
  // The default check is TAutoUpdate::CheckNewVersion with default HttpLimits.
  RunUpdateCheck(prompt, sites, [](const std::string& url, double running_version) {
    return TAutoUpdate::CheckNewVersion(url, running_version);
  });
}

void RunUpdateCheck(IUpdatePrompt& prompt, const UpdateSites& sites,
                    const VersionCheck& check) noexcept {
  try {
    std::int32_t result = 0;
    try {
      result = check(sites.version_file_url, kCurrentVersion);
    } catch (...) {
      return;  // network, protocol or version-text failure: stay silent
    }
    // Only a result of exactly 1 leads to the question; 0 or any other value ends quietly.
    if (result != 1) return;
    if (!prompt.AskDownload(kUpdateCaption, kUpdateQuestion)) return;
    bool opened = false;
    try {
      opened = prompt.OpenUrl(sites.download_site_url);
    } catch (...) {
      opened = false;  // a failing call counts like a refused one
    }
    // Reached only after a Yes whose open failed or threw.
    if (!opened)
      prompt.ShowOpenFailure(kUpdateCaption, OpenFailureMessage(sites.download_site_url));
  } catch (...) {
    // Nobody is there to hear about it.
  }
}

void RunRateFetch(const RateFetchJob& job, const RatesUpdated& updated) noexcept {
  try {
    const RateFetchOutcome outcome = FetchRates(job, std::chrono::system_clock::now());
    using Kind = RateFetchOutcome::Kind;
    // kOff and kNotDue write nothing; every other outcome logs one line, and only kUpdated calls
    // `updated`, and only when it holds a target.
    if (outcome.kind == Kind::kOff || outcome.kind == Kind::kNotDue) return;
    std::fprintf(stderr, "gjj: rate table from %s: %s\n", job.url.c_str(), outcome.message.c_str());
    if (outcome.kind == Kind::kUpdated && updated) updated(outcome.note);
  } catch (...) {
    // The table in use stays; nobody is there to hear about it.
  }
}

std::chrono::milliseconds FetchHelperTimeLimit(const RateFetchJob& rates) {
  // The first term is the default HttpLimits, the ones the default version check uses. If both
  // total time-outs were 30 s, the limit would be 30000 + 30000 + 10000 = 70000 ms.
  return HttpLimits{}.total_timeout + rates.limits.total_timeout + std::chrono::seconds(10);
}

void RunChecksInHelper(IUpdatePrompt& prompt, const UpdateSites& sites, const RateFetchJob& rates,
                       const RatesUpdated& updated,
                       const std::optional<std::filesystem::path>& helper,
                       std::chrono::milliseconds limit, char decimal) noexcept {
  try {
    if (!helper) {
      std::fputs("gjj: no update helper (gjj-fetch), nothing is fetched\n", stderr);
      return;
    }
    const HelperRun run =
        RunHelper(*helper, FetchHelperArguments({sites.version_file_url, decimal, rates}), limit);
    using End = HelperRun::End;
    // Anything but a normal exit with status 0 is a failure. `why` starts as the helper's own
    // reason and is replaced for the three known ends; for example, kSignalled with status 9 reads
    // "ended by signal 9".
    if (run.end != End::kExited || run.status != 0) {
      std::string why = run.reason;
      if (run.end == End::kExited) why = "exit status " + std::to_string(run.status);
      if (run.end == End::kSignalled) why = "ended by signal " + std::to_string(run.status);
      if (run.end == End::kTimedOut)
        why = "still running after " + std::to_string(limit.count()) + " ms, ended";
      std::fprintf(stderr, "gjj: update helper %s: %s\n", helper->c_str(), why.c_str());
      return;
    }
    const FetchFindings findings = ParseFindings(run.out);
    // The lambda holds `findings` by reference, which works because RunUpdateCheck calls it before
    // returning. The URL and version arguments are ignored because the helper already made the
    // comparison.
    RunUpdateCheck(prompt, sites, [&findings](const std::string&, double) {
      return findings.newer_version ? 1 : 0;
    });
    // The rate note comes after the whole prompt sequence, so the version question always comes
    // first.
    if (findings.rates_note && updated) updated(*findings.rates_note);
  } catch (...) {
    // The table in use stays; nobody is there to hear about it.
  }
}

void StartUpdateCheckThread(std::shared_ptr<IUpdatePrompt> prompt, UpdateSites sites,
                            RateFetchJob rates, RatesUpdated updated) noexcept {
  // A null prompt starts no thread, since the thread dereferences it.
  if (!prompt) return;
  try {
    // Read on the calling thread, so the helper parses with the separator that was current when
    // the check started.
    const char decimal = CurrentSeparators().decimal;
    // The thread owns moved copies of its inputs. Its share of `prompt` keeps the interface alive
    // after the caller drops its pointer. If the thread cannot be created, the outer catch
    // swallows the exception.
    std::thread([prompt = std::move(prompt), sites = std::move(sites), rates = std::move(rates),
                 updated = std::move(updated), decimal] {
      try {
        // The helper path and the time limit are worked out on the new thread.
        RunChecksInHelper(*prompt, sites, rates, updated, FetchHelperPath(),
                          FetchHelperTimeLimit(rates), decimal);
      } catch (...) {
        // Nothing may leave the thread.
      }
    }).detach();
  } catch (...) {
    // No thread, no check: the calculator works the same.
  }
}

}  // namespace gjj

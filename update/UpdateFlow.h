// The background version check: fetch the published version number and, when it is newer,
// offer the download site.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RateFetch.h"
#include "UpdatePrompt.h"

namespace gjj {

// The version number this build shows in its footer: the project's version in CMakeLists.txt.
inline constexpr double kCurrentVersion = GJJ_VERSION_NUMBER;

inline constexpr const char* kUpdateCaption = "Kestova";
inline constexpr const char* kUpdateQuestion = "贷款利率调整、软件更新，去官网下载最新版软件？";

// The publisher's addresses: the version file and the root of the download site.
struct UpdateSites {
  std::string version_file_url;
  std::string download_site_url;
};

// "打开失败，请访问官网 " + url + " 下载。"
std::string OpenFailureMessage(const std::string& download_site_url);

// Compares the published version at a URL with the running one (TAutoUpdate::CheckNewVersion).
using VersionCheck = std::function<std::int32_t(const std::string& url, double running_version)>;

// The whole check, start to end: ask only when the published number is higher, open the download
// site on Yes, report a failed open. Every failure ends it silently; nothing escapes.
void RunUpdateCheck(IUpdatePrompt& prompt, const UpdateSites& sites) noexcept;
void RunUpdateCheck(IUpdatePrompt& prompt, const UpdateSites& sites,
                    const VersionCheck& check) noexcept;

// Told, on the update thread, that a new rate table is in place; gets its LatestEntryNote.
using RatesUpdated = std::function<void(const std::string& note)>;

// Fetches the rate table (FetchRates, now), logs what became of it on standard error and calls
// `updated` when a new table is in place. Nothing escapes.
void RunRateFetch(const RateFetchJob& job, const RatesUpdated& updated) noexcept;

// How long the fetch helper may run: the whole time limits of the version check and of the rate
// fetch, and a margin for starting it and writing the files. Past it the helper is ended.
std::chrono::milliseconds FetchHelperTimeLimit(const RateFetchJob& rates);

// The update thread's work. The fetch helper `helper` (FetchHelper.h) does the version check
// and the rate fetch, the latter's files and log included; this waits for it at most `limit`,
// then, when it found a newer version, goes through RunUpdateCheck with `prompt`, and after
// that calls `updated` when it put a new rate table in place: the order in which the check and
// the fetch have always come. A helper that is missing, cannot start, crashes, fails or hangs
// (ended at `limit`) tells nothing, like a failed check; a line on standard error says why.
// `decimal` is the separator the version text is read with. Never throws.
void RunChecksInHelper(IUpdatePrompt& prompt, const UpdateSites& sites, const RateFetchJob& rates,
                       const RatesUpdated& updated,
                       const std::optional<std::filesystem::path>& helper,
                       std::chrono::milliseconds limit, char decimal) noexcept;

// Runs RunChecksInHelper once on a detached thread that keeps `prompt` alive until it ends, with
// the helper beside the program (FetchHelperPath) and the separator current now. This process
// itself never loads the HTTP module. Nothing waits for the thread; the process may end while it
// still runs, which ends the helper too. Never throws.
void StartUpdateCheckThread(std::shared_ptr<IUpdatePrompt> prompt, UpdateSites sites,
                            RateFetchJob rates = {}, RatesUpdated updated = {}) noexcept;

}  // namespace gjj

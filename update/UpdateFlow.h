// The background version check: fetch the published version number and, when it is newer,
// offer the download site.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

// Runs RunUpdateCheck, then RunRateFetch, once on a detached thread that keeps `prompt` alive
// until it ends. Nothing waits for the thread; the process may end while it still runs. Never
// throws.
void StartUpdateCheckThread(std::shared_ptr<IUpdatePrompt> prompt, UpdateSites sites,
                            RateFetchJob rates = {}, RatesUpdated updated = {}) noexcept;

}  // namespace gjj

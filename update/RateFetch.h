// The publisher's rate table, fetched in the background after the version check: at most once a
// day, conditionally (If-Modified-Since / If-None-Match), validated by the engine's reader and
// stored as the downloaded rate layer. A file that fails anything is dropped and the table in use
// stays as it was.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "HttpFetch.h"
#include "gjj/rates/RateLayers.h"

namespace gjj {

// Entries older than this (by effective date, counted from today) may not be removed or changed
// by a download: a broken or hostile file cannot rewrite history.
inline constexpr std::chrono::days kRateHistoryGuard{90};
// The fetch runs at most once in this long after an answer from the server.
inline constexpr std::chrono::hours kRateFetchInterval{24};

struct RateFetchJob {
  std::string url;  // empty: no fetch
  // The standard layers (plan::StandardRateLayers): the shipped table is the base of the history
  // check, the downloaded layer the file written, all of them make the note of the result.
  std::vector<plan::RateLayer> layers;
  // The last answer's time and validators (in the XDG state folder).
  std::filesystem::path state;
  HttpLimits limits;
};

struct RateFetchOutcome {
  enum class Kind {
    kOff,          // no address, or no downloaded layer (no home)
    kNotDue,       // the server answered less than a day ago
    kFailed,       // no answer: network, status, size, time; tried again at the next start
    kNotModified,  // 304, or the same table again
    kRejected,     // the file failed the reader or the history check
    kUpdated,      // a new downloaded layer is in place
  };
  Kind kind = Kind::kOff;
  std::string message;  // for the log: what happened, in one line
  std::string note;     // kUpdated: where the latest entry now comes from (LatestEntryNote)
};

// The whole fetch; `now` decides "once a day" and "older than 90 days". Never throws.
RateFetchOutcome FetchRates(const RateFetchJob& job, std::chrono::system_clock::time_point now);

// The job of this process: GJJ_RATE_DATA_URL of the build, the standard layers beside
// `program_dir` and in the XDG folders of the environment.
RateFetchJob StandardRateFetchJob(const std::filesystem::path& program_dir);

}  // namespace gjj

#include "RateFetch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

#include "AtomicFile.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj {
namespace {

using plan::RateLayer;
using plan::RateLayerKind;
using plan::RateTable;
using Clock = std::chrono::system_clock;

const char* const kRateDataUrl = GJJ_RATE_DATA_URL;

// What the last answer left: when it came and the validators of the stored table.
struct FetchState {
  std::optional<std::int64_t> answered;  // seconds since the epoch
  std::string last_modified;
  std::string etag;
};

// Validators are sent back as header values: printable ASCII of a sane length, or nothing.
std::string Validator(const std::string& value) {
  if (value.size() > 256) return {};
  for (const char c : value)
    if (c < 0x20 || c > 0x7e) return {};
  return value;
}

// The state file: "answered SECONDS", "last-modified VALUE", "etag VALUE", one a line. Anything
// unreadable counts as no state: the next start fetches again.
FetchState ReadState(const std::filesystem::path& path) {
  FetchState state;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "answered") {
      char* end = nullptr;
      errno = 0;
      const long long seconds = std::strtoll(value.c_str(), &end, 10);
      if (errno == 0 && end != value.c_str() && *end == '\0') state.answered = seconds;
    } else if (key == "last-modified") {
      state.last_modified = Validator(value);
    } else if (key == "etag") {
      state.etag = Validator(value);
    }
  }
  return state;
}

// Replaces `path` whole (AtomicFile), its folder made first; the reason when that fails.
FileWriteResult Store(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return WriteFileAtomically(path, text);
}

// "" when the state is written, else what the log should add: the next start then asks the
// server again, which is harmless, but the log says why.
std::string WriteState(const std::filesystem::path& path, const FetchState& state) {
  std::ostringstream text;
  text << "answered " << state.answered.value_or(0) << "\n";
  if (!state.last_modified.empty()) text << "last-modified " << state.last_modified << "\n";
  if (!state.etag.empty()) text << "etag " << state.etag << "\n";
  const FileWriteResult written = Store(path, text.str());
  if (written.ok()) return {};
  return "; state not saved, " + path.string() + ": " + written.reason;
}

const RateLayer* LayerOf(const std::vector<RateLayer>& layers, RateLayerKind kind) {
  for (const RateLayer& layer : layers)
    if (layer.kind == kind) return &layer;
  return nullptr;
}

// The first entry dated before `cutoff` that `after` lacks or rates differently from `before`:
// "lpr_5y 2020-01-20"; empty when no old entry is removed or changed. An entry added in the past
// is neither, and is kept: a fixing published late still belongs to the table.
std::string HistoryChange(const RateTable& before, const RateTable& after, plan::Date cutoff) {
  for (std::size_t s = 0; s < plan::kSeriesCount; ++s) {
    const auto& now = after.series[s];
    for (const plan::RateEntry& e : before.series[s]) {
      if (!(e.effective < cutoff)) break;  // sorted by date
      if (std::find(now.begin(), now.end(), e) == now.end())
        return std::string(plan::rules::SeriesKey(static_cast<plan::Series>(s))) + " " +
               plan::DateText(e.effective);
    }
  }
  return {};
}

// The table the download replaces (shipped and current downloaded layer) and the table it would
// give (shipped and the new file).
struct Tables {
  RateTable before;
  RateTable after;
  RateTable current;  // the current downloaded layer alone
};

std::optional<std::string> TablesFor(const RateLayer& shipped, const RateLayer& downloaded,
                                     const RateTable& fresh, Tables& tables) {
  const auto base = plan::ReadRateLayers({shipped});
  if (const auto* error = std::get_if<plan::RateLayerError>(&base))
    return plan::RateLayerErrorText(*error);
  const RateTable& shipped_table = std::get<plan::LayeredRates>(base).table;
  tables.before = shipped_table;
  // A current layer that cannot be read no longer counts: the history is the shipped table's.
  const auto current = plan::ReadRateLayers({downloaded});
  if (const auto* layered = std::get_if<plan::LayeredRates>(&current)) {
    tables.current = layered->table;
    tables.before = plan::MergeRates(shipped_table, layered->table);
  }
  tables.after = plan::MergeRates(shipped_table, fresh);
  return std::nullopt;
}

RateFetchOutcome Outcome(RateFetchOutcome::Kind kind, std::string message) {
  return {kind, std::move(message), {}};
}

// The table of an answer once it passes every check, or why it is refused: it must read as a rate
// file, and it may add to the history but not rewrite an entry older than the guard.
std::variant<RateTable, std::string> CheckedAnswer(const std::string& body,
                                                   const RateLayer& shipped,
                                                   const RateLayer& downloaded,
                                                   Clock::time_point now, Tables& tables) {
  auto read = plan::ReadRateFile(body);
  if (const auto* error = std::get_if<plan::FieldError>(&read)) {
    const std::string field = plan::ToString(error->path);
    return (field.empty() ? "" : field + ": ") + plan::FileWording(*error);
  }
  RateTable fresh = std::move(std::get<RateTable>(read));
  if (const auto problem = TablesFor(shipped, downloaded, fresh, tables))
    return "no table to compare with: " + *problem;
  const plan::Date today{std::chrono::floor<std::chrono::days>(now)};
  const plan::Date cutoff{std::chrono::sys_days(today) - kRateHistoryGuard};
  if (const std::string change = HistoryChange(tables.before, tables.after, cutoff);
      !change.empty())
    return "it rewrites an entry older than " + std::to_string(kRateHistoryGuard.count()) +
           " days: " + change;
  return fresh;
}

// Keeps a checked answer as the downloaded layer, unless it is the table already there, and
// says what the rates in use now run to.
RateFetchOutcome StoreAnswer(const RateFetchJob& job, const RateLayer& downloaded,
                             const HttpReply& reply, const RateTable& fresh,
                             const RateTable& current, FetchState& state) {
  using Kind = RateFetchOutcome::Kind;
  state.last_modified = Validator(reply.last_modified);
  state.etag = Validator(reply.etag);
  std::error_code ec;
  if (fresh.series == current.series && fresh.sources == current.sources &&
      std::filesystem::exists(downloaded.path, ec))
    return Outcome(Kind::kNotModified, "the same table again" + WriteState(job.state, state));
  if (const FileWriteResult stored = Store(downloaded.path, reply.body); !stored.ok())
    return Outcome(Kind::kFailed,
                   "cannot write " + downloaded.path.string() + ": " + stored.reason);

  RateFetchOutcome outcome = Outcome(
      Kind::kUpdated, "stored in " + downloaded.path.string() + WriteState(job.state, state));
  const auto now_in_use = plan::ReadRateLayers(job.layers);
  if (const auto* layered = std::get_if<plan::LayeredRates>(&now_in_use);
      layered && layered->latest)
    outcome.note = plan::LatestEntryNote(*layered->latest);
  return outcome;
}

// One fetch: whether one is due, the request, the checks on the answer, then storing it.
RateFetchOutcome Fetch(const RateFetchJob& job, Clock::time_point now) {
  using Kind = RateFetchOutcome::Kind;
  const RateLayer* shipped = LayerOf(job.layers, RateLayerKind::kShipped);
  const RateLayer* downloaded = LayerOf(job.layers, RateLayerKind::kDownloaded);
  if (job.url.empty() || shipped == nullptr || downloaded == nullptr || job.state.empty())
    return Outcome(Kind::kOff, "off");

  const std::int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  FetchState state = ReadState(job.state);
  const std::int64_t interval = std::chrono::seconds(kRateFetchInterval).count();
  // A clock set back makes the last answer "in the future": fetch rather than wait for it.
  if (state.answered && *state.answered <= seconds && seconds - *state.answered < interval)
    return Outcome(Kind::kNotDue, "fetched less than a day ago");

  // Validators only while the table they describe is still in place.
  std::error_code ec;
  if (!std::filesystem::exists(downloaded->path, ec)) state.last_modified = state.etag = "";
  const HttpReply reply = HttpGet({job.url, job.limits, state.last_modified, state.etag});
  if (reply.kind == HttpReply::Kind::kFailed)
    return Outcome(Kind::kFailed, "no answer: " + reply.reason);
  state.answered = seconds;
  if (reply.kind == HttpReply::Kind::kNotModified)
    return Outcome(Kind::kNotModified, "not modified" + WriteState(job.state, state));

  // From here the server has answered: whatever becomes of the file, ask again tomorrow.
  Tables tables;
  const auto checked = CheckedAnswer(reply.body, *shipped, *downloaded, now, tables);
  if (const auto* why = std::get_if<std::string>(&checked))
    return Outcome(Kind::kRejected, *why + WriteState(job.state, state));
  return StoreAnswer(job, *downloaded, reply, std::get<RateTable>(checked), tables.current, state);
}

}  // namespace

RateFetchOutcome FetchRates(const RateFetchJob& job, Clock::time_point now) {
  try {
    return Fetch(job, now);
  } catch (const std::exception& e) {
    return Outcome(RateFetchOutcome::Kind::kFailed, e.what());
  } catch (...) {
    return Outcome(RateFetchOutcome::Kind::kFailed, "unexpected error");
  }
}

RateFetchJob StandardRateFetchJob(const std::filesystem::path& program_dir) {
  const char* home = std::getenv("HOME");
  RateFetchJob job;
  job.url = kRateDataUrl;
  job.layers = plan::StandardRateLayers(program_dir, plan::kInstalledRatesPath,
                                        std::getenv("XDG_DATA_HOME"), home);
  const auto state_home =
      XdgFolder(std::getenv("XDG_STATE_HOME"), home, std::filesystem::path(".local") / "state");
  if (!state_home.empty()) job.state = state_home / "gjj" / "rate-fetch.txt";
  return job;
}

}  // namespace gjj

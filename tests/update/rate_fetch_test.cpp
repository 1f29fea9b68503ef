// The rate-table fetch against a loopback server: a new table arrives and is used, 304, the
// once-a-day rule, and the files that must leave the table in use as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "LoopbackServer.h"
#include "RateFetch.h"
#include "UpdateFlow.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using plan::RateLayerKind;
using test::LoopbackServer;
using test::ServerScript;
using Then = ServerScript::Then;

// 2026-06-25 12:00 UTC: entries before 2026-03-27 are older than 90 days.
const system_clock::time_point kNow = sys_days(year{2026} / June / 25) + hours(12);

const std::string kShipped = R"({"format":"gjj-rates","version":1,"series":{
  "lpr_5y":[["2019-08-20","4.85"],["2025-05-20","3.50"]]}})";
// The downloaded layer in place before each fetch: one entry past the guard, one inside it.
const std::string kDownloaded = R"({"format":"gjj-rates","version":1,"series":{
  "lpr_5y":[["2025-10-20","3.45"],["2026-05-20","3.40"]]}})";
const std::string kNewer = R"({"format":"gjj-rates","version":1,"series":{
  "lpr_5y":[["2025-10-20","3.45"],["2026-05-20","3.40"],["2026-06-22","3.30"]]}})";

std::string Ok(const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
         "\r\n" + body;
}

class RateFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("rate-fetch-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    Write(dir_ / "share" / "gjj" / "rates.json", kShipped);
    const std::string xdg = (dir_ / "data").string();
    job_.layers = plan::StandardRateLayers(dir_ / "bin", "/nonexistent", xdg.c_str(), nullptr);
    job_.state = dir_ / "state" / "gjj" / "rate-fetch.txt";
    job_.limits.connect_timeout = milliseconds(2000);
    job_.limits.stall_timeout = seconds(1);
    job_.limits.total_timeout = milliseconds(1500);
    Write(Downloaded(), kDownloaded);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path Downloaded() const { return dir_ / "data" / "gjj" / "rates-downloaded.json"; }
  fs::path User() const { return dir_ / "data" / "gjj" / "rates.json"; }

  RateFetchOutcome Fetch(const ServerScript& script, system_clock::time_point now = kNow) {
    LoopbackServer server(script);
    job_.url = server.Url("/rates.json");
    const RateFetchOutcome outcome = FetchRates(job_, now);
    server.Stop();
    request_ = server.request();
    connections_ = server.connections();
    return outcome;
  }

  // The 5-year LPR in force on a day with the standard layers as they are on disk.
  std::int64_t Lpr5yOn(sys_days day) const { return RateOn(plan::Series::Lpr5y, day); }
  std::int64_t RateOn(plan::Series series, sys_days day) const {
    const auto read = plan::ReadRateLayers(job_.layers);
    EXPECT_TRUE(std::holds_alternative<plan::LayeredRates>(read));
    if (!std::holds_alternative<plan::LayeredRates>(read)) return -1;
    return std::get<plan::LayeredRates>(read)
        .table.InForce(series, plan::Date{day})
        .value_or(plan::Rate{-1})
        .e4;
  }

  fs::path dir_;
  RateFetchJob job_;
  std::string request_;
  int connections_ = 0;
};

TEST_F(RateFetchTest, NewTableIsStoredAndUsedThenAskedForConditionally) {
  const RateFetchOutcome first =
      Fetch({Ok(kNewer, "Last-Modified: Mon, 22 Jun 2026 02:00:00 GMT\r\nETag: \"v2\"\r\n"),
             Then::kClose,
             {}});
  ASSERT_EQ(first.kind, RateFetchOutcome::Kind::kUpdated) << first.message;
  EXPECT_EQ(first.note, "利率表更新至 2026-06-22（网络）");
  EXPECT_EQ(Read(Downloaded()), kNewer);
  EXPECT_EQ(Lpr5yOn(sys_days(year{2026} / June / 23)), 33000);
  // Same headers as the version check, nothing conditional without a stored table's validators.
  EXPECT_NE(request_.find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"),
            std::string::npos);
  EXPECT_EQ(request_.find("If-"), std::string::npos) << request_;

  // A day later: the validators go back; 304 changes nothing.
  const auto tomorrow = kNow + hours(24);
  const RateFetchOutcome second =
      Fetch({"HTTP/1.1 304 Not Modified\r\n\r\n", Then::kClose, {}}, tomorrow);
  EXPECT_EQ(second.kind, RateFetchOutcome::Kind::kNotModified) << second.message;
  EXPECT_NE(request_.find("If-Modified-Since: Mon, 22 Jun 2026 02:00:00 GMT\r\n"),
            std::string::npos)
      << request_;
  EXPECT_NE(request_.find("If-None-Match: \"v2\"\r\n"), std::string::npos) << request_;
  EXPECT_EQ(Read(Downloaded()), kNewer);

  // The same table again is no news either.
  const RateFetchOutcome third = Fetch({Ok(kNewer), Then::kClose, {}}, tomorrow + hours(24));
  EXPECT_EQ(third.kind, RateFetchOutcome::Kind::kNotModified) << third.message;
}

TEST_F(RateFetchTest, AtMostOnceADayAfterAnAnswer) {
  ASSERT_EQ(Fetch({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nbad", Then::kClose, {}}).kind,
            RateFetchOutcome::Kind::kRejected);
  for (const auto later : {minutes(1), hours(23) + minutes(59)}) {
    EXPECT_EQ(Fetch({Ok(kNewer), Then::kClose, {}}, kNow + later).kind,
              RateFetchOutcome::Kind::kNotDue);
    EXPECT_EQ(connections_, 0);
  }
  // A clock set back does not hold the fetch off; nor does a day gone by.
  EXPECT_EQ(Fetch({Ok(kNewer), Then::kClose, {}}, kNow - hours(1)).kind,
            RateFetchOutcome::Kind::kUpdated);
  EXPECT_EQ(Fetch({Ok(kNewer), Then::kClose, {}}, kNow + hours(24)).kind,
            RateFetchOutcome::Kind::kNotModified);
  EXPECT_EQ(connections_, 1);
}

TEST_F(RateFetchTest, NoAnswerIsTriedAgainAtTheNextStart) {
  job_.url = "http://127.0.0.1:1/rates.json";  // refused
  const RateFetchOutcome refused = FetchRates(job_, kNow);
  EXPECT_EQ(refused.kind, RateFetchOutcome::Kind::kFailed);
  EXPECT_EQ(refused.message, "no answer: Couldn't connect to server");
  EXPECT_EQ(Fetch({Ok(kNewer), Then::kClose, {}}, kNow + minutes(1)).kind,
            RateFetchOutcome::Kind::kUpdated);
}

TEST_F(RateFetchTest, BadFilesLeaveTheTableInUse) {
  const std::string big(64 * 1024 + 1, ' ');
  const std::string old_rewritten = R"({"format":"gjj-rates","version":1,"series":{
    "lpr_5y":[["2019-08-20","4.90"],["2026-06-22","3.30"]]}})";
  const std::string old_removed = R"({"format":"gjj-rates","version":1,"series":{
    "lpr_5y":[["2026-05-20","3.40"],["2026-06-22","3.30"]]}})";
  const struct Case {
    const char* name;
    ServerScript script;
    RateFetchOutcome::Kind kind;
    const char* says = "";  // the log names the reason
  } cases[] = {
      {"not_json", {Ok("{\"format\": "), Then::kClose, {}}, RateFetchOutcome::Kind::kRejected},
      {"bad_rate",
       {Ok(R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2026-06-22","x"]]}})"),
        Then::kClose,
        {}},
       RateFetchOutcome::Kind::kRejected},
      {"rewrites_shipped_entry",
       {Ok(old_rewritten), Then::kClose, {}},
       RateFetchOutcome::Kind::kRejected,
       "it rewrites an entry older than 90 days: lpr_5y 2019-08-20"},
      {"drops_downloaded_entry",
       {Ok(old_removed), Then::kClose, {}},
       RateFetchOutcome::Kind::kRejected,
       "it rewrites an entry older than 90 days: lpr_5y 2025-10-20"},
      {"oversized",
       {Ok(big + kNewer), Then::kClose, {}},
       RateFetchOutcome::Kind::kFailed,
       "no answer: body longer than 65536 bytes"},
      {"hanging_server",
       {"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{", Then::kHold, {}},
       RateFetchOutcome::Kind::kFailed,
       "no answer: Timeout was reached"},
      {"silent_server",
       {"", Then::kHold, {}},
       RateFetchOutcome::Kind::kFailed,
       "no answer: Timeout was reached"},
      {"not_found",
       {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", Then::kClose, {}},
       RateFetchOutcome::Kind::kFailed,
       "no answer: HTTP status: HTTP/1.1 404 Not Found"},
      {"unasked_304",
       {"HTTP/1.1 304 Not Modified\r\n\r\n", Then::kClose, {}},
       RateFetchOutcome::Kind::kFailed,
       "no answer: HTTP status: HTTP/1.1 304 Not Modified"},
      {"redirect",
       {"HTTP/1.1 200 OK\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n",
        Then::kClose,
        {}},
       RateFetchOutcome::Kind::kFailed,
       "no answer: redirect (Location header)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(job_.state);
    const RateFetchOutcome outcome = Fetch(c.script);
    EXPECT_EQ(outcome.kind, c.kind) << outcome.message;
    EXPECT_EQ(outcome.message.rfind(c.says, 0), 0u) << outcome.message;
    EXPECT_EQ(Read(Downloaded()), kDownloaded);
    EXPECT_EQ(Lpr5yOn(sys_days(year{2026} / June / 23)), 34000);
  }
}

// Only removing or changing an old entry rewrites history: one published late is taken.
TEST_F(RateFetchTest, AStateThatCannotBeWrittenIsLoggedWithItsReason) {
  fs::create_directories(job_.state);  // a folder where the state file belongs
  const RateFetchOutcome outcome = Fetch({Ok(kNewer), Then::kClose, {}});
  EXPECT_EQ(outcome.kind, RateFetchOutcome::Kind::kUpdated) << outcome.message;
  EXPECT_EQ(outcome.message, "stored in " + Downloaded().string() + "; state not saved, " +
                                 job_.state.string() + ": 这是一个目录");
  EXPECT_EQ(Read(Downloaded()), kNewer);
}

TEST_F(RateFetchTest, AStoreThatFailsSaysWhyAndKeepsTheTable) {
  fs::remove(Downloaded());
  fs::create_directories(Downloaded());  // nothing can replace a folder
  const RateFetchOutcome outcome = Fetch({Ok(kNewer), Then::kClose, {}});
  EXPECT_EQ(outcome.kind, RateFetchOutcome::Kind::kFailed);
  EXPECT_EQ(outcome.message, "cannot write " + Downloaded().string() + ": 这是一个目录");
  EXPECT_TRUE(fs::is_empty(Downloaded()));
}

TEST_F(RateFetchTest, AnOldEntryAddedLateIsTaken) {
  const std::string old_added = R"({"format":"gjj-rates","version":1,"series":{
    "lpr_5y":[["2021-01-20","2.00"],["2025-10-20","3.45"],["2026-05-20","3.40"],
              ["2026-06-22","3.30"]]}})";
  const RateFetchOutcome outcome = Fetch({Ok(old_added), Then::kClose, {}});
  EXPECT_EQ(outcome.kind, RateFetchOutcome::Kind::kUpdated) << outcome.message;
  EXPECT_EQ(Lpr5yOn(sys_days(year{2021} / June / 1)), 20000);
  EXPECT_EQ(Lpr5yOn(sys_days(year{2026} / June / 23)), 33000);
}

// The account deposit rate is a series like the others: a table that brings it, dated years
// back, is taken, and plans with accounts read it.
TEST_F(RateFetchTest, TheDepositSeriesIsTaken) {
  const std::string with_deposit = R"({"format":"gjj-rates","version":1,"series":{
    "lpr_5y":[["2025-10-20","3.45"],["2026-05-20","3.40"]],
    "deposit":[["2016-02-21","1.50"]]}})";
  const RateFetchOutcome outcome = Fetch({Ok(with_deposit), Then::kClose, {}});
  EXPECT_EQ(outcome.kind, RateFetchOutcome::Kind::kUpdated) << outcome.message;
  EXPECT_EQ(RateOn(plan::Series::Deposit, sys_days(year{2026} / June / 30)), 15000);
}

TEST_F(RateFetchTest, ChangesInsideTheLastNinetyDaysAreAccepted) {
  // 2026-05-20 is 36 days old: a correction of it is the publisher's right.
  const std::string corrected = R"({"format":"gjj-rates","version":1,"series":{
    "lpr_5y":[["2025-10-20","3.45"],["2026-05-20","3.35"]]}})";
  EXPECT_EQ(Fetch({Ok(corrected), Then::kClose, {}}).kind, RateFetchOutcome::Kind::kUpdated);
  EXPECT_EQ(Lpr5yOn(sys_days(year{2026} / June / 1)), 33500);
}

TEST_F(RateFetchTest, TheUsersFileStillWins) {
  Write(User(),
        R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2026-06-22","3.20"]]}})");
  const RateFetchOutcome outcome = Fetch({Ok(kNewer), Then::kClose, {}});
  ASSERT_EQ(outcome.kind, RateFetchOutcome::Kind::kUpdated) << outcome.message;
  EXPECT_EQ(outcome.note, "利率表更新至 2026-06-22（用户文件）");
  EXPECT_EQ(Lpr5yOn(sys_days(year{2026} / June / 23)), 32000);
}

TEST_F(RateFetchTest, OffWithoutAnAddressOrAPlace) {
  job_.url = "";
  EXPECT_EQ(FetchRates(job_, kNow).kind, RateFetchOutcome::Kind::kOff);
  job_.url = "http://127.0.0.1:1/rates.json";
  job_.layers.resize(1);  // no home: no downloaded layer
  EXPECT_EQ(FetchRates(job_, kNow).kind, RateFetchOutcome::Kind::kOff);
}

// A prompt that is never asked: the version file's address refuses the connection.
class SilentPrompt : public IUpdatePrompt {
 public:
  bool AskDownload(const std::string&, const std::string&) override { return false; }
  bool OpenUrl(const std::string&) override { return false; }
  void ShowOpenFailure(const std::string&, const std::string&) override {}
};

TEST_F(RateFetchTest, RunsAfterTheVersionCheckOnTheUpdateThread) {
  // The thread goes by the real clock: an entry of today is new whenever the test runs.
  const std::string today = plan::DateText(plan::Date{floor<days>(system_clock::now())});
  LoopbackServer server({Ok(R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[)"
                            R"(["2025-10-20","3.45"],["2026-05-20","3.40"],[")" +
                            today + R"(","3.30"]]}})"),
                         Then::kClose,
                         {}});
  job_.url = server.Url("/rates.json");
  auto told = std::make_shared<std::promise<std::string>>();
  std::future<std::string> note = told->get_future();
  StartUpdateCheckThread(std::make_shared<SilentPrompt>(),
                         {"http://127.0.0.1:1/inc.txt", "http://download.example.test"}, job_,
                         [told](const std::string& text) { told->set_value(text); });
  ASSERT_EQ(note.wait_for(seconds(30)), std::future_status::ready);
  EXPECT_EQ(note.get(), "利率表更新至 " + today + "（网络）");
}

}  // namespace
}  // namespace gjj

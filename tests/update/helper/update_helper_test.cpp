// The update thread and its helper process: what reaches the user from helpers that work, fail,
// crash or hang, and the real helper over loopback, with this process never mapping libcurl or
// a TLS library. Nothing in this program loads the HTTP module itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "LoopbackServer.h"
#include "UpdateFlow.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::LoopbackServer;
using Then = test::ServerScript::Then;

const UpdateSites kSites{"http://127.0.0.1:1/inc.txt", "http://download.example.test"};
const std::string kQuestion = "贷款利率调整、软件更新，去官网下载最新版软件？";

// Records what the user would have seen, in order.
class RecordingPrompt : public IUpdatePrompt {
 public:
  bool AskDownload(const std::string&, const std::string& question) override {
    seen.push_back("ask " + question);
    return false;
  }
  bool OpenUrl(const std::string&) override { return false; }
  void ShowOpenFailure(const std::string&, const std::string&) override {}
  std::vector<std::string> seen;
};

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class UpdateHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("update-helper-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A stand-in helper: a shell script.
  fs::path Script(const std::string& name, const std::string& body) const {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // What the user sees from one run of the update thread's work with `helper`.
  static std::vector<std::string> Seen(const std::optional<fs::path>& helper,
                                       milliseconds limit = seconds(20), char decimal = '.',
                                       const RateFetchJob& rates = {},
                                       const UpdateSites& sites = kSites) {
    RecordingPrompt prompt;
    RunChecksInHelper(
        prompt, sites, rates,
        [&prompt](const std::string& note) { prompt.seen.push_back("rates " + note); }, helper,
        limit, decimal);
    return prompt.seen;
  }

  fs::path dir_;
};

TEST_F(UpdateHelperTest, TheHelpersFindingsReachTheUserInTheirOrder) {
  const auto helper =
      Script("found", "printf 'rates 利率表更新至 2026-06-22（网络）\\nversion newer\\n'");
  EXPECT_EQ(Seen(helper), (std::vector<std::string>{"ask " + kQuestion,
                                                    "rates 利率表更新至 2026-06-22（网络）"}));
  // A helper with nothing new says nothing; a line it never prints is no finding.
  EXPECT_EQ(Seen(Script("nothing", "printf 'version same\\nrates\\n'")),
            std::vector<std::string>{});
  EXPECT_EQ(Seen(Script("quiet", "exit 0")), std::vector<std::string>{});
}

TEST_F(UpdateHelperTest, AHelperThatFailsCrashesOrIsMissingTellsNothing) {
  const std::string found = "printf 'version newer\\nrates 利率表更新至 2026-06-22（网络）\\n'; ";
  const std::optional<fs::path> helpers[] = {
      std::nullopt,
      dir_ / "no-such-helper",
      Script("not-executable", "exit 0"),
      Script("fails", found + "exit 3"),
      Script("crashes", found + "kill -SEGV $$"),
  };
  fs::permissions(dir_ / "not-executable", fs::perms::owner_read);
  for (const auto& helper : helpers) {
    SCOPED_TRACE(helper ? helper->string() : "none");
    EXPECT_EQ(Seen(helper), std::vector<std::string>{});
  }
}

TEST_F(UpdateHelperTest, AHelperThatHangsIsEndedAtTheLimit) {
  const auto helper = Script("hangs", "printf 'version newer\\n'; exec sleep 60");
  const auto start = steady_clock::now();
  EXPECT_EQ(Seen(helper, milliseconds(300)), std::vector<std::string>{});
  // Not a timing test: the sleep would hold the thread for a minute.
  EXPECT_LT(steady_clock::now() - start, seconds(30));
  const HelperRun run = RunHelper(helper, {}, milliseconds(300));
  EXPECT_EQ(run.end, HelperRun::End::kTimedOut);
}

TEST_F(UpdateHelperTest, OutputBeyondTheCapIsDrainedNotWaitedOn) {
  const auto helper = Script("chatty", "head -c 1000000 /dev/zero; echo; echo version newer");
  const HelperRun run = RunHelper(helper, {}, seconds(20), 4096);
  EXPECT_EQ(run.end, HelperRun::End::kExited);
  EXPECT_EQ(run.out.size(), 4096u);
}

TEST_F(UpdateHelperTest, TheHelperGetsNoStandardInputAndNoOtherFiles) {
  // A descriptor of this process that an exec would pass on.
  const int open_here = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(open_here, 3);
  // ls lists its own descriptors: the three standard ones and the folder it reads.
  const HelperRun listed = RunHelper(Script("fds", "exec ls /proc/self/fd"), {}, seconds(20));
  const HelperRun read = RunHelper(Script("reads", "exec cat"), {}, seconds(20));
  ::close(open_here);
  EXPECT_EQ(listed.end, HelperRun::End::kExited);
  EXPECT_EQ(listed.out, "0\n1\n2\n3\n");
  EXPECT_EQ(read.end, HelperRun::End::kExited);
  EXPECT_EQ(read.out, "");
}

// The real helper beside the tests' build, against loopback servers.
class RealHelperTest : public UpdateHelperTest {
 protected:
  void SetUp() override {
    UpdateHelperTest::SetUp();
    helper_ = FetchHelperPath();
    ASSERT_TRUE(helper_.has_value());
  }
  std::optional<fs::path> helper_;
};

TEST_F(RealHelperTest, ReadsTheVersionWithTheCallersSeparator) {
  struct Case {
    std::string body;
    char decimal;
    bool newer;
  };
  const Case cases[] = {
      {"2,0", ',', true}, {"2,0", '.', false}, {"2.0", '.', true}, {"0.5", '.', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body + " " + c.decimal);
    LoopbackServer server({Ok(c.body), Then::kClose, {}});
    const auto seen =
        Seen(helper_, seconds(60), c.decimal, {}, {server.Url(), kSites.download_site_url});
    EXPECT_EQ(seen,
              c.newer ? std::vector<std::string>{"ask " + kQuestion} : std::vector<std::string>{});
  }
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(RealHelperTest, FetchesBothInItsOwnProcessAndThisOneMapsNoNetworkLibrary) {
  const std::string today = plan::DateText(plan::Date{floor<days>(system_clock::now())});
  const std::string rates = R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[)"
                            R"(["2019-08-20","4.85"],[")" +
                            today + R"(","3.30"]]}})";
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "share" / "gjj");
  std::ofstream(dir_ / "share" / "gjj" / "rates.json")
      << R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2019-08-20","4.85"]]}})";
  const std::string data = (dir_ / "data").string();
  RateFetchJob job;
  job.layers = plan::StandardRateLayers(dir_ / "bin", "/nonexistent", data.c_str(), nullptr);
  job.state = dir_ / "state" / "rate-fetch.txt";
  job.limits.total_timeout = seconds(20);

  LoopbackServer version({Ok("9.5"), Then::kClose, {}});
  LoopbackServer table({Ok(rates), Then::kClose, {}});
  job.url = table.Url("/rates.json");
  const auto seen = Seen(helper_, seconds(60), '.', job, {version.Url(), kSites.download_site_url});
  EXPECT_EQ(seen, (std::vector<std::string>{"ask " + kQuestion,
                                            "rates 利率表更新至 " + today + "（网络）"}));
  // The helper stored the table and its state; a second run within the day asks nothing.
  EXPECT_EQ(Read(dir_ / "data" / "gjj" / "rates-downloaded.json"), rates);
  EXPECT_NE(Read(job.state).find("answered "), std::string::npos);
  EXPECT_EQ(Seen(helper_, seconds(60), '.', job), std::vector<std::string>{});

  const std::string maps = Read("/proc/self/maps");
  for (const char* library : {"libcurl", "libssl", "libcrypto", "libgnutls", "libnettle",
                              "libgssapi", "libldap", "libssh", "gjj_http"}) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
  }
}

}  // namespace
}  // namespace gjj

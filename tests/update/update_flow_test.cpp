// The check's flow with a fake user interface, and one run on its own thread over loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "FloatErrors.h"
#include "LoopbackServer.h"
#include "UpdateFlow.h"

namespace gjj {
namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::StrictMock;
using ::testing::Throw;

// Used as a StrictMock throughout: a call with no matching EXPECT_CALL fails the test, so a test
// that sets no expectations proves the flow never touched the prompt.
class MockPrompt : public IUpdatePrompt {
 public:
  MOCK_METHOD(bool, AskDownload, (const std::string&, const std::string&), (override));
  MOCK_METHOD(bool, OpenUrl, (const std::string&), (override));
  MOCK_METHOD(void, ShowOpenFailure, (const std::string&, const std::string&), (override));
};

const UpdateSites kSites{"http://versions.example.test/inc.txt", "http://download.example.test"};
const std::string kQuestion = "贷款利率调整、软件更新，去官网下载最新版软件？";
const std::string kFailure = "打开失败，请访问官网 http://download.example.test 下载。";

// Builds a check that also asserts what the flow passes it, the version file's address and a
// running version of 1.0, then returns `result`; the tests below treat 1 as the one result that
// leads to the question.
VersionCheck Returning(std::int32_t result) {
  return [result](const std::string& url, double running) {
    EXPECT_EQ(url, kSites.version_file_url);
    EXPECT_EQ(running, 1.0);
    return result;
  };
}

TEST(UpdateFlow, NoNewerVersionAsksNothing) {
  // 0, -1 and 2 each run the flow with a fresh strict prompt and no expectations, so any question
  // or message fails the test.
  for (const std::int32_t result : {0, -1, 2}) {
    StrictMock<MockPrompt> prompt;
    RunUpdateCheck(prompt, kSites, Returning(result));
  }
}

TEST(UpdateFlow, FailedCheckIsSilent) {
  // Two library errors and a thrown int: each must be caught inside RunUpdateCheck, since an
  // escaping throw fails the test, and none may reach the prompt.
  const VersionCheck failures[] = {
      [](const std::string&, double) -> std::int32_t { throw EConvertError::NotFloat("1.5\r\n"); },
      [](const std::string&, double) -> std::int32_t { throw EOverflow(); },
      [](const std::string&, double) -> std::int32_t { throw 42; },
  };
  for (const VersionCheck& check : failures) {
    StrictMock<MockPrompt> prompt;
    RunUpdateCheck(prompt, kSites, check);
  }
}

TEST(UpdateFlow, YesOpensTheDownloadSite) {
  StrictMock<MockPrompt> prompt;
  // InSequence makes OpenUrl with the download site count only after AskDownload has answered
  // true.
  InSequence order;
  EXPECT_CALL(prompt, AskDownload("Kestova", kQuestion)).WillOnce(Return(true));
  EXPECT_CALL(prompt, OpenUrl(kSites.download_site_url)).WillOnce(Return(true));
  RunUpdateCheck(prompt, kSites, Returning(1));
}

TEST(UpdateFlow, NoEndsTheCheck) {
  StrictMock<MockPrompt> prompt;
  EXPECT_CALL(prompt, AskDownload("Kestova", kQuestion)).WillOnce(Return(false));
  RunUpdateCheck(prompt, kSites, Returning(1));
}

TEST(UpdateFlow, FailedOpenShowsTheAddress) {
  // A false return and a thrown error from OpenUrl must both end in the same failure message,
  // which names the download site.
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    StrictMock<MockPrompt> prompt;
    InSequence order;
    EXPECT_CALL(prompt, AskDownload(_, _)).WillOnce(Return(true));
    if (throws) {
      EXPECT_CALL(prompt, OpenUrl(_)).WillOnce(Throw(std::runtime_error("no shell")));
    } else {
      EXPECT_CALL(prompt, OpenUrl(_)).WillOnce(Return(false));
    }
    EXPECT_CALL(prompt, ShowOpenFailure("Kestova", kFailure));
    RunUpdateCheck(prompt, kSites, Returning(1));
  }
  // The message puts its argument where the address goes.
  EXPECT_EQ(OpenFailureMessage("X"), "打开失败，请访问官网 X 下载。");
}

// Exceptions from the prompt itself, at the question or at the failure message, must be swallowed
// by RunUpdateCheck.
TEST(UpdateFlow, ErrorsFromTheUserInterfaceAreDropped) {
  StrictMock<MockPrompt> prompt;
  EXPECT_CALL(prompt, AskDownload(_, _)).WillOnce(Throw(std::runtime_error("no window")));
  EXPECT_NO_THROW(RunUpdateCheck(prompt, kSites, Returning(1)));

  StrictMock<MockPrompt> failing;
  EXPECT_CALL(failing, AskDownload(_, _)).WillOnce(Return(true));
  EXPECT_CALL(failing, OpenUrl(_)).WillOnce(Return(false));
  EXPECT_CALL(failing, ShowOpenFailure(_, _)).WillOnce(Throw(std::runtime_error("no window")));
  EXPECT_NO_THROW(RunUpdateCheck(failing, kSites, Returning(1)));
}

// A prompt that says No and tells the test who asked.
class RecordingPrompt : public IUpdatePrompt {
 public:
  // A promise can be set only once, so a second AskDownload on the same prompt would throw from
  // set_value.
  explicit RecordingPrompt(std::promise<std::string> asked) : asked_(std::move(asked)) {}
  bool AskDownload(const std::string&, const std::string& question) override {
    asked_.set_value(question);
    return false;
  }
  bool OpenUrl(const std::string&) override { return false; }
  void ShowOpenFailure(const std::string&, const std::string&) override {}

 private:
  std::promise<std::string> asked_;
};

TEST(UpdateThread, RunsTheRealCheckOnItsOwnThread) {
  // The server answers one request with the three-byte body 2.0 and closes; the real check over
  // loopback reads that body as the published version.
  test::LoopbackServer server(
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n2.0", test::ServerScript::Then::kClose, {}});
  std::promise<std::string> asked;
  std::future<std::string> question = asked.get_future();
  // The thread holds the only reference to the prompt.
  StartUpdateCheckThread(std::make_shared<RecordingPrompt>(std::move(asked)),
                         {server.Url(), "http://download.example.test"});
  // The 30-second bound turns a thread that never asks into a failure rather than a hung test; the
  // question must then be the fixed one.
  ASSERT_EQ(question.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(question.get(), kQuestion);
}

}  // namespace
}  // namespace gjj

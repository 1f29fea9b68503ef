// CheckNewVersion against a loopback server: the request on the wire, the response rules and the
// version text, end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FloatErrors.h"
#include "HttpFetch.h"
#include "LoopbackServer.h"
#include "Separators.h"
#include "UAutoUpdate.h"

namespace gjj {
namespace {

using test::LoopbackServer;
using test::ServerScript;
using Then = ServerScript::Then;

// Short waits so that a server that never answers fails within a second or two.
HttpLimits TestLimits() {
  HttpLimits limits;
  limits.connect_timeout = std::chrono::milliseconds(2000);
  limits.stall_timeout = std::chrono::seconds(1);
  limits.total_timeout = std::chrono::milliseconds(1500);
  return limits;
}

class HttpEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitHttpOnce(); }
};
const auto* const kHttp = ::testing::AddGlobalTestEnvironment(new HttpEnvironment);

// Keeps the decimal separator for one test.
class SeparatorScope {
 public:
  explicit SeparatorScope(char decimal) : saved_(CurrentSeparators()) {
    SetCurrentSeparators({decimal, decimal == ',' ? '.' : ','});
  }
  ~SeparatorScope() { SetCurrentSeparators(saved_); }

 private:
  Separators saved_;
};

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(UpdateRequest, IsExactlyTheseBytesInOneWrite) {
  for (const std::string target : {"/inc.txt", "/dir/inc.txt?v=1&x=%20"}) {
    SCOPED_TRACE(target);
    LoopbackServer server({Ok("1.0"), Then::kClose, {}});
    EXPECT_EQ(TAutoUpdate::CheckNewVersion(server.Url(target), 1.0, TestLimits()), 0);
    server.Stop();
    const std::string expected = "GET " + target +
                                 " HTTP/1.1\r\n"
                                 "Content-Type: text/html\r\n"
                                 "Host: 127.0.0.1:" +
                                 std::to_string(server.port()) +
                                 "\r\n"
                                 "Accept: text/html, */*\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                 "\r\n";
    EXPECT_EQ(server.first_read(), expected);
    EXPECT_EQ(server.request(), expected);
    EXPECT_EQ(server.connections(), 1);
  }
}

TEST(UpdateRequest, UserInfoInTheUrlAddsNoHeader) {
  LoopbackServer server({Ok("2"), Then::kClose, {}});
  const std::string url =
      "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/inc.txt";
  EXPECT_EQ(TAutoUpdate::CheckNewVersion(url, 1.0, TestLimits()), 1);
  server.Stop();
  EXPECT_EQ(server.request().find("Authorization"), std::string::npos) << server.request();
}

TEST(UpdateRequest, HostHeaderNamesThePortOnlyWhenNot80) {
  EXPECT_EQ(HostHeaderValue("http://www.example.com/inc.txt"), "www.example.com");
  EXPECT_EQ(HostHeaderValue("http://www.example.com:80/inc.txt"), "www.example.com");
  EXPECT_EQ(HostHeaderValue("http://www.example.com:8080/inc.txt"), "www.example.com:8080");
  EXPECT_EQ(HostHeaderValue("http://www.example.com:080/inc.txt"), "www.example.com");
  EXPECT_EQ(HostHeaderValue("http://[::1]:81/"), "[::1]:81");
  EXPECT_EQ(HostHeaderValue("https://www.example.com/inc.txt"), std::nullopt);
  EXPECT_EQ(HostHeaderValue("www.example.com/inc.txt"), std::nullopt);
}

TEST(UpdateRequest, OnlyPlainHttpIsFetched) {
  LoopbackServer server({Ok("2"), Then::kClose, {}});
  const std::string port = std::to_string(server.port());
  for (const std::string& url :
       {"https://127.0.0.1:" + port + "/inc.txt", "ftp://127.0.0.1:" + port + "/inc.txt",
        "127.0.0.1:" + port + "/inc.txt"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(TAutoUpdate::CheckNewVersion(url, 1.0, TestLimits()), 0);
  }
  server.Stop();
  EXPECT_EQ(server.connections(), 0);
}

// Sets a variable for one test and puts the old value back.
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(UpdateRequest, IgnoresProxyVariables) {
  LoopbackServer trap({"HTTP/1.1 200 OK\r\n\r\n9", Then::kClose, {}});
  LoopbackServer server({Ok("2"), Then::kClose, {}});
  const std::string proxy = "http://127.0.0.1:" + std::to_string(trap.port());
  EnvScope a("http_proxy", proxy), b("HTTP_PROXY", proxy), c("all_proxy", proxy),
      d("ALL_PROXY", proxy), e("no_proxy", ""), f("NO_PROXY", "");
  EXPECT_EQ(TAutoUpdate::CheckNewVersion(server.Url(), 1.0, TestLimits()), 1);
  server.Stop();
  trap.Stop();
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(trap.connections(), 0);
}

TEST(UpdateRequest, RefusedConnectionIsNoNewVersion) {
  int port = 0;
  {
    LoopbackServer closed({});
    port = closed.port();
  }
  EXPECT_EQ(TAutoUpdate::CheckNewVersion("http://127.0.0.1:" + std::to_string(port) + "/inc.txt",
                                         1.0, TestLimits()),
            0);
}

enum class Expect { kNotNewer, kNewer, kNotANumber, kOverflow };

struct ResponseCase {
  const char* name;
  std::string response;
  Then then = Then::kClose;
  Expect expect = Expect::kNotNewer;
  char decimal = '.';
  std::string endless = {};
};

std::ostream& operator<<(std::ostream& out, const ResponseCase& c) {
  return out << c.name;
}

class UpdateResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(UpdateResponse, GivesTheExpectedAnswer) {
  const ResponseCase& c = GetParam();
  SeparatorScope separator(c.decimal);
  LoopbackServer server({c.response, c.then, c.endless});
  std::optional<int> result;
  Expect got = Expect::kNotNewer;
  try {
    result = TAutoUpdate::CheckNewVersion(server.Url(), 1.0, TestLimits());
    got = *result == 1 ? Expect::kNewer : Expect::kNotNewer;
    EXPECT_TRUE(*result == 0 || *result == 1) << *result;
  } catch (const EConvertError&) {
    got = Expect::kNotANumber;
  } catch (const EOverflow&) {
    got = Expect::kOverflow;
  }
  EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expect));
  server.Stop();
  EXPECT_EQ(server.connections(), 1);
  if (c.then != Then::kClose) {
    // The client hung up by itself: no wait for the server, bounded reading.
    EXPECT_TRUE(server.client_closed());
    EXPECT_LT(server.bytes_sent(), test::kEndlessCap);
  }
}

std::vector<ResponseCase> BodyCases() {
  const std::string zero_body("1.5\0xyz", 7);
  return {
      {"Equal", Ok("1.0"), Then::kClose, Expect::kNotNewer},
      {"EqualInteger", Ok("1"), Then::kClose, Expect::kNotNewer},
      {"SlightlyHigher", Ok("1.01"), Then::kClose, Expect::kNewer},
      {"Integer", Ok("2"), Then::kClose, Expect::kNewer},
      {"PlusSign", Ok("+1.5"), Then::kClose, Expect::kNewer},
      {"Exponent", Ok("1.5e0"), Then::kClose, Expect::kNewer},
      {"Lower", Ok("0.9"), Then::kClose, Expect::kNotNewer},
      {"Negative", Ok("-3"), Then::kClose, Expect::kNotNewer},
      {"SpacesAround", Ok(" 1.5 "), Then::kClose, Expect::kNewer},
      // However large, a number is a version: newer when positive.
      {"BeyondDouble", Ok("1e400"), Then::kClose, Expect::kNewer},
      {"NegativeBeyondDouble", Ok("-1e400"), Then::kClose, Expect::kNotNewer},
      {"IntegerBeyondEveryType", Ok("9" + std::string(6000, '9')), Then::kClose, Expect::kNewer},
      {"NegativeIntegerBeyondEveryType", Ok("-9" + std::string(6000, '9')), Then::kClose,
       Expect::kNotNewer},
      {"CrLf", Ok("1.5\r\n"), Then::kClose, Expect::kNotANumber},
      {"Lf", Ok("1.5\n"), Then::kClose, Expect::kNotANumber},
      {"ByteOrderMark",
       Ok("\xEF\xBB\xBF"
          "1.5"),
       Then::kClose, Expect::kNotANumber},
      {"LeadingTab", Ok("\t1.5"), Then::kClose, Expect::kNotANumber},
      {"InnerTab", Ok("1.\t5"), Then::kClose, Expect::kNotANumber},
      {"Word", Ok("version 2"), Then::kClose, Expect::kNotANumber},
      {"CommaWithPoint", Ok("1,5"), Then::kClose, Expect::kNotANumber, '.'},
      {"CommaWithComma", Ok("1,5"), Then::kClose, Expect::kNewer, ','},
      {"PointWithComma", Ok("1.5"), Then::kClose, Expect::kNotANumber, ','},
      {"ZeroByteEndsText", Ok(zero_body), Then::kClose, Expect::kNewer},
      {"ZeroByteFirst",
       Ok(std::string("\0"
                      "2",
                      2)),
       Then::kClose, Expect::kNotANumber},
  };
}

std::vector<ResponseCase> FramingCases() {
  const std::string big_line = "X-Big: " + std::string(16384 - 7, 'a');
  const std::string huge_line = "X-Big: " + std::string(16385 - 7, 'a');
  return {
      {"NoContentLengthReadsToClose", "HTTP/1.1 200 OK\r\n\r\n2.0", Then::kClose, Expect::kNewer},
      {"Http10ReadsToClose", "HTTP/1.0 200 OK\r\n\r\n2.0", Then::kClose, Expect::kNewer},
      {"BareLineFeeds", "HTTP/1.1 200 OK\nContent-Length: 3\n\n2.0", Then::kHold, Expect::kNewer},
      {"NegativeLengthReadsToClose", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n2.0",
       Then::kClose, Expect::kNewer},
      {"BadLengthReadsToClose", "HTTP/1.1 200 OK\r\nContent-Length: three\r\n\r\n2.0", Then::kClose,
       Expect::kNewer},
      {"LengthStopsEarly", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n2.0 and more", Then::kHold,
       Expect::kNewer},
      {"ShortBodyIsAccepted", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n2.0", Then::kClose,
       Expect::kNewer},
      {"ShortBodyThenSilence", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n2.0", Then::kHold,
       Expect::kNotNewer},
      {"ZeroLengthIsEmpty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Then::kHold,
       Expect::kNotANumber},
      {"NoContentIsEmpty", "HTTP/1.1 204 No Content\r\n\r\n", Then::kHold, Expect::kNotANumber},
      {"NoContentIgnoresBody", "HTTP/1.1 204 No Content\r\n\r\n2.0", Then::kClose,
       Expect::kNotANumber},
      {"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n2.0\r\n0\r\n\r\n",
       Then::kHold, Expect::kNewer},
      {"ChunkedInPieces",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n2\r\n2;name=value\r\n.0\r\n0\r\n"
       "Trailer: x\r\n\r\n",
       Then::kHold, Expect::kNewer},
      {"ChunkedCutShort", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"ChunkedBadSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n2.0\r\n",
       Then::kClose, Expect::kNotNewer},
      {"ChunkedZeroLength",
       "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n2.0\r\n0\r\n"
       "\r\n",
       Then::kHold, Expect::kNewer},
      {"LengthBeforeChunked",
       "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2.0", Then::kHold,
       Expect::kNewer},
      {"UpperCaseChunkedIsNotDecoded",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\n2.0\r\n0\r\n\r\n", Then::kClose,
       Expect::kNotANumber},
      {"OtherTransferCodingReadsToClose", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n2.0",
       Then::kClose, Expect::kNewer},
      {"ContentCodingIsNotUndone",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNewer},
      {"Continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNewer},
      {"EarlyHintsIsNotSkipped",
       "HTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"LongestHeaderLine", "HTTP/1.1 200 OK\r\n" + big_line + "\r\n\r\n2.0", Then::kClose,
       Expect::kNewer},
      {"HeaderLineTooLong", "HTTP/1.1 200 OK\r\n" + huge_line + "\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"StatusLineTooLong", "HTTP/1.1 200 " + std::string(16385, 'K') + "\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"CloseInsideHeaders", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", Then::kClose,
       Expect::kNotNewer},
      {"CloseAfterStatusLine", "HTTP/1.1 200 OK\r\n", Then::kClose, Expect::kNotNewer},
      {"CloseInsideStatusLine", "HTTP/1.1 20", Then::kClose, Expect::kNotNewer},
      {"NeverAnswers", "", Then::kHold, Expect::kNotNewer},
      {"LargestBody", Ok(std::string(65536 - 3, ' ') + "2.0"), Then::kClose, Expect::kNewer},
      {"BodyTooLarge", Ok(std::string(65537 - 3, ' ') + "2.0"), Then::kClose, Expect::kNotNewer},
      {"EndlessBody", "HTTP/1.1 200 OK\r\n\r\n", Then::kEndless, Expect::kNotNewer, '.',
       std::string(4096, '1')},
      {"EndlessLongBody", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", Then::kEndless,
       Expect::kNotNewer, '.', std::string(4096, '1')},
      {"EndlessChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", Then::kEndless,
       Expect::kNotNewer, '.', "1\r\n1\r\n"},
      {"EndlessHeaders", "HTTP/1.1 200 OK\r\n", Then::kEndless, Expect::kNotNewer, '.',
       "X-More: " + std::string(100, 'a') + "\r\n"},
      {"EndlessContinues", "", Then::kEndless, Expect::kNotNewer, '.',
       "HTTP/1.1 100 Continue\r\n\r\n"},
      // Never stalled long enough for the idle limit: the total limit ends it.
      {"TrickledBody", "HTTP/1.1 200 OK\r\n\r\n", Then::kTrickle, Expect::kNotNewer, '.', "1"},
  };
}

std::vector<ResponseCase> StatusCases() {
  return {
      {"MovedPermanently", "HTTP/1.1 301 Moved\r\nLocation: /v.txt\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"Found", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"RedirectWithoutLocation", "HTTP/1.1 307 Temporary\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"LocationOnOk", "HTTP/1.1 200 OK\r\nlocation: /x\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"NotModified", "HTTP/1.1 304 Not Modified\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"Unauthorized",
       "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
       "Content-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNotNewer},
      {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"ServerError", "HTTP/1.1 500 Internal\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"OtherSuccess", "HTTP/1.1 203 Non-Authoritative\r\nContent-Length: 3\r\n\r\n2.0",
       Then::kClose, Expect::kNewer},
      {"NoReason", "HTTP/1.1 200\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose, Expect::kNewer},
      {"GarbageStatusLine", "FOO 200 OK\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"StatusWithoutCode", "HTTP/1.1 OK\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"StatusOutOfRange", "HTTP/1.1 2000 OK\r\nContent-Length: 3\r\n\r\n2.0", Then::kClose,
       Expect::kNotNewer},
      {"BodyOnlyNoHeaders", "2.0", Then::kClose, Expect::kNotNewer},
  };
}

std::string CaseName(const ::testing::TestParamInfo<ResponseCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Bodies, UpdateResponse, ::testing::ValuesIn(BodyCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Framing, UpdateResponse, ::testing::ValuesIn(FramingCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Status, UpdateResponse, ::testing::ValuesIn(StatusCases()), CaseName);

}  // namespace
}  // namespace gjj

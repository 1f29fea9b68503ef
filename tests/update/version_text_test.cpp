// The version file's text rule beyond what the HTTP table shows.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "FloatErrors.h"
#include "VersionText.h"

namespace gjj {
namespace {

// Only the text before the first zero byte is read, spaces around the number are allowed, and the
// second argument is the decimal separator: with ',' the text 3,25 gives 3.25.
TEST(VersionText, ReadsTheNumberBeforeTheFirstZeroByte) {
  EXPECT_EQ(ParseVersionText(std::string("1.5\0xyz", 7), '.'), 1.5L);
  EXPECT_EQ(ParseVersionText(std::string(" 2 \0\0", 5), '.'), 2.0L);
  EXPECT_EQ(ParseVersionText(std::string("3,25\0"
                                         "9",
                                         6),
                             ','),
            3.25L);
}

TEST(VersionText, KeepsTheExtendedValue) {
  // Narrowing to double is the caller's step: the extended range and precision reach it.
  EXPECT_EQ(ParseVersionText("1e400", '.'), 1e400L);
  EXPECT_GT(ParseVersionText("1.0000000000000000001", '.'), 1.0L);
}

// Past long double's range the result is an infinity of the number's sign, not an error; the table
// below expects 1e5000 to be refused nonetheless.
TEST(VersionText, ANumberBeyondEveryRangeIsStillANumber) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(ParseVersionText("1e4999", '.'), kInf);
  EXPECT_EQ(ParseVersionText("1" + std::string(5000, '0'), '.'), kInf);
  EXPECT_EQ(ParseVersionText("-1" + std::string(5000, '0'), '.'), -kInf);
}

TEST(VersionText, RejectsWithTheTextInTheMessage) {
  struct Row {
    std::string body;
    std::string message;
  };
  // The message quotes the text up to the first zero byte: 1.5x followed by a zero byte shows as
  // '1.5x', and a leading zero byte as ''.
  const Row rows[] = {
      {"", "'' is not a valid floating point value"},
      {std::string("\0"
                   "1.5",
                   4),
       "'' is not a valid floating point value"},
      {"   ", "'   ' is not a valid floating point value"},
      {"+", "'+' is not a valid floating point value"},
      {"1.5\r\n", "'1.5\r\n' is not a valid floating point value"},
      {std::string("1.5x\0yz", 7), "'1.5x' is not a valid floating point value"},
      {"1e5000", "'1e5000' is not a valid floating point value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    try {
      ParseVersionText(row.body, '.');
      // Reached only when nothing was thrown; an exception of another type leaves the loop and
      // fails the test.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

}  // namespace
}  // namespace gjj

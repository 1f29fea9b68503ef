#include "TextEscapes.h"

#include <gtest/gtest.h>

#include <string>

namespace gjj::cli {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string json;
};

const EscapeCase kJsonCases[] = {
    {"plain", "6682.70", R"("6682.70")"},
    {"quote_and_backslash", R"(a"b\c)", R"("a\"b\\c")"},
    {"named_controls", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {"other_controls", std::string("\x01\x1f\x7f\0", 4), R"("\u0001\u001f\u007f\u0000")"},
    {"cjk_kept", "请重新输入正确的数据!", "\"请重新输入正确的数据!\""},
    {"four_byte_kept", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    {"lone_high_byte", "5\xB7", "\"5\xEF\xBF\xBD\""},
    {"truncated_sequence", "\xE8\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong_slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
};

TEST(TextEscapesTest, JsonStringIsAlwaysValidJson) {
  for (const EscapeCase& c : kJsonCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

TEST(TextEscapesTest, DisplayWidthCountsCjkAsTwoColumns) {
  EXPECT_EQ(DisplayWidth("1234567.89"), 10u);
  EXPECT_EQ(DisplayWidth("期次"), 4u);
  EXPECT_EQ(DisplayWidth("每月递减：17.88"), 15u);
}

}  // namespace
}  // namespace gjj::cli

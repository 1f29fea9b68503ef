#include "Separators.h"

#include <gtest/gtest.h>

namespace gjj {
namespace {

class SeparatorsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCurrentSeparators(saved_); }
  Separators saved_ = CurrentSeparators();
};

struct SeparatorCase {
  const char* name;
  Separators given;
  Separators kept;
};

// Whatever the locale offers, the stored separators stay printable, so every number text shown
// can be typed back.
TEST_F(SeparatorsTest, OnlyPrintableAsciiIsKept) {
  const SeparatorCase cases[] = {
      {"comma_decimal", {',', '.'}, {',', '.'}},   {"space_groups", {',', ' '}, {',', ' '}},
      {"printable_edges", {'!', '~'}, {'!', '~'}}, {"zero_bytes", {'\0', '\0'}, {'.', ','}},
      {"space_decimal", {' ', '.'}, {'.', '.'}},   {"controls", {'\t', '\n'}, {'.', ','}},
      {"delete", {'\x7F', '\x7F'}, {'.', ','}},    {"latin1_bytes", {'\xB7', '\xA0'}, {'.', ','}},
  };
  for (const SeparatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentSeparators(c.given);
    EXPECT_EQ(CurrentSeparators().decimal, c.kept.decimal);
    EXPECT_EQ(CurrentSeparators().thousands, c.kept.thousands);
  }
}

}  // namespace
}  // namespace gjj

// The number <-> text rules, byte for byte, with the decimal separator passed as a value.
#include "NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FloatErrors.h"

namespace gjj {
namespace {

// Shared by the tables below for the rows that check how infinities and NaN are handled.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The table shows that bytes 0x00 to 0x20 go from both ends, while 0x7f, the bytes of multi-byte
// sequences, and blanks between other bytes stay.
TEST(TrimControl, RemovesBytesUpTo32FromBothEndsOnly) {
  struct Row {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The "other controls" row is built with an explicit length of 5 because its trailing NUL byte
  // would otherwise end the literal.
  const Row rows[] = {
      {"blanks", "  3.5 ", "3.5"},
      {"tab cr lf", "\t3.5\r\n", "3.5"},
      {"other controls",
       std::string("\x01\x1f"
                   "7\x7f\x00",
                   5),
       "7\x7f"},
      {"inner blank kept", " 1 000 ", "1 000"},
      {"all blank", " \t\r\n ", ""},
      {"empty", "", ""},
      {"full-width blank kept",
       "\xe3\x80\x80"
       "1 ",
       "\xe3\x80\x80"
       "1"},
      {"high bytes kept",
       "\xa1\xa1"
       "5\xa1",
       "\xa1\xa1"
       "5\xa1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TrimControl(row.text), row.expected);
  }
}

// Accepted forms are an optional sign, then either decimal digits or hex digits after $, x, X or
// 0x, with leading spaces allowed. Hex above $7FFFFFFF wraps into int32, so $FFFFFFFF is -1,
// -$FFFFFFFF negates that to 1, and -$80000000 stays INT32_MIN.
TEST(ParseIntText, AcceptsDecimalAndHexForms) {
  struct Row {
    const char* text;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"0360", 360},
      {"+12", 12},
      {"-0", 0},
      {"0", 0},
      {"  42", 42},
      {"-5", -5},
      {"00000000000000000000000012", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$1F", 31},
      {"$1f", 31},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0XaB", 171},
      {"-$1F", -31},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"-$80000000", INT32_MIN},
      {"$000000000001", 1},  // leading zeros are not significant digits
      {"$00000000", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto parsed = ParseIntText(row.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, row.expected);
  }
}

// Rejections include decimal values outside int32, hex with more than eight significant digits, a
// trailing blank, a leading tab (although spaces are allowed), a blank after a sign or $, and a
// doubled prefix or sign.
TEST(ParseIntText, RejectsEverythingElse) {
  const char* const rows[] = {
      "",
      " ",
      "-",
      "+",
      "$",
      "x",
      "0x",
      "-0x",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "$100000000",
      "$123456789",
      "12.0",
      "1e3",
      "12 000",
      "12 ",
      "- 5",
      "+-5",
      "--5",
      "$G",
      "0x1G",
      "1,000",
      "00x10",
      "0x-1",
      "$ 1",
      "\t5",
      "\xef\xbc\x91" /* full-width 1 */,
  };
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseIntText(text), std::nullopt);
  }
}

// A million leading zeros must not count as digits, and a million nines must give nullopt rather
// than a wrapped value.
TEST(ParseIntText, ReadsAMillionDigitsWithoutOverflowing) {
  EXPECT_EQ(ParseIntText(std::string(1000000, '0') + "7"), 7);
  EXPECT_EQ(ParseIntText(std::string(1000000, '9')), std::nullopt);
  EXPECT_EQ(ParseIntText("$" + std::string(1000000, '0') + "FF"), 255);
}

// One accepted decimal text, the separator it is parsed with, and the double it must give exactly.
struct DecimalRow {
  const char* name;
  std::string text;
  char sep;
  double expected;
};

// The rows show that digits are optional on either side of the separator, that a bare "." is 0,
// and that an exponent marker with no digits counts as exponent 0. Results too small for a double
// become 0, while a subnormal is kept.
TEST(ParseDecimalText, AcceptedTexts) {
  const DecimalRow rows[] = {
      {"blanks around", "  3.256 ", '.', 3.256},
      {"leading zeros", "007.50", '.', 7.5},
      {"point then digit", ".5", '.', 0.5},
      {"digit then point", "5.", '.', 5},
      {"point alone", ".", '.', 0},
      {"plus point", "+.", '.', 0},
      {"exponent", "1e2", '.', 100},
      {"bare E", "1E", '.', 1},
      {"E and plus", "1e+", '.', 1},
      {"E and minus", "1e-", '.', 1},
      {"negative exponent", "25e-1", '.', 2.5},
      {"point then exponent", ".e5", '.', 0},
      {"exponent leading zeros", "1e00000000000000000002", '.', 100},
      {"exponent 499", "1e-499", '.', 0},
      {"largest", "1e308", '.', 1e308},
      {"rounds to the largest", "1.7976931348623158e308", '.', DBL_MAX},
      {"subnormal kept", "4.9e-324", '.', 4.9e-324},
      {"too small is zero", "1e-400", '.', 0},
      {"minus", "-2.5", '.', -2.5},
      {"comma", "3,5", ',', 3.5},
      {"comma exponent", "1,5E3", ',', 1500},
  };
  // EXPECT_EQ compares exactly, so each expected literal must round to the same double as the
  // parsed text.
  for (const DecimalRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto parsed = ParseDecimalText(row.text, row.sep);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, row.expected);
  }
}

// EXPECT_EQ alone cannot tell -0.0 from 0.0, which compare equal, so signbit checks that the minus
// survives, even through the underflow in "-1e-400".
TEST(ParseDecimalText, NegativeZeroKeepsItsSign) {
  for (const char* text : {"-0", "-.", "-0.000", "-1e-400"}) {
    SCOPED_TRACE(text);
    const auto parsed = ParseDecimalText(text, '.');
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, 0.0);
    EXPECT_TRUE(std::signbit(*parsed));
  }
}

// A tab is rejected here even though TrimControl would strip it. An exponent of 5000 is refused
// even with a zero mantissa, while "1e-499" above is accepted.
TEST(ParseDecimalText, RejectedTexts) {
  struct Row {
    const char* name;
    std::string text;
    char sep;
  };
  const Row rows[] = {
      {"empty", "", '.'},
      {"blanks", "   ", '.'},
      {"sign alone", "+", '.'},
      {"minus alone", "-", '.'},
      {"exponent alone", "e5", '.'},
      {"thousands separator", "1,000", '.'},
      {"inner blank", "1 000", '.'},
      {"second point", "3.5.1", '.'},
      {"word", "abc", '.'},
      {"hex", "$10", '.'},
      {"hex 0x", "0x10", '.'},
      {"two signs", "+-1", '.'},
      {"blank after sign", "- 1", '.'},
      {"tab is not a blank", "1.5\t", '.'},
      {"leading tab", "\t1.5", '.'},
      {"beyond double", "1e400", '.'},
      {"rounds beyond the largest", "1.7976931348623159e308", '.'},
      {"exponent reached 500", "1e5000", '.'},
      {"zero with a long exponent", "0e5000", '.'},
      {"point with comma locale", "3.5", ','},
      {"full-width digits", "\xef\xbc\x91\xef\xbc\x92", '.'},
      {"full-width blank",
       "\xe3\x80\x80"
       "1",
       '.'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParseDecimalText(row.text, row.sep), std::nullopt);
  }
}

// The long double range takes 1e4932 but not 1e4933. The exponent text is bounded too: "0e4999"
// gives 0 and "0e5000" is rejected.
TEST(ParseDecimalTextExtended, KeepsTheExtendedRange) {
  EXPECT_EQ(ParseDecimalTextExtended("1e500", '.'), 1e500L);
  EXPECT_EQ(ParseDecimalTextExtended("1e4932", '.'), 1e4932L);
  EXPECT_EQ(ParseDecimalTextExtended("1e4933", '.'), std::nullopt);
  EXPECT_EQ(ParseDecimalTextExtended("1e4999", '.'), std::nullopt);
  EXPECT_EQ(ParseDecimalTextExtended("1e-4999", '.'), 0.0L);
  EXPECT_EQ(ParseDecimalTextExtended("0e4999", '.'), 0.0L);
  EXPECT_EQ(ParseDecimalTextExtended("0e5000", '.'), std::nullopt);
  EXPECT_EQ(ParseDecimalTextExtended("0.0049999999999999999", '.'), 0.0049999999999999999L);
  EXPECT_EQ(ParseDecimalTextExtended("3,5", ','), 3.5L);
  EXPECT_EQ(ParseDecimalTextExtended("", '.'), std::nullopt);
}

// An overflowing value gives an infinity of its sign rather than nullopt. This holds even for
// huge, which is 1 followed by 5000 zeros written out in digits. An exponent of 5000 or malformed
// text still gives nullopt.
TEST(ParseDecimalTextUnbounded, ANumberBeyondTheRangeIsAnInfinityOfItsSign) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  const std::string huge = "1" + std::string(5000, '0');
  struct Row {
    std::string text;
    std::optional<long double> value;
  };
  const Row rows[] = {
      {"1e4932", 1e4932L},      {"1e4933", kInf},           {"-1e4999", -kInf}, {huge, kInf},
      {"-" + huge, -kInf},      {huge + ".5", kInf},        {"1e-4999", 0.0L},  {"2.5", 2.5L},
      {"1e5000", std::nullopt}, {huge + "x", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
  };
  for (const Row& row : rows) {
    // Only the first 20 characters go into the trace, so the 5000-digit rows do not flood the
    // failure output.
    SCOPED_TRACE(row.text.substr(0, 20));
    EXPECT_EQ(ParseDecimalTextUnbounded(row.text, '.'), row.value);
  }
}

// Long runs of zeros or blanks must be skipped rather than stop the parse. For example, "1" plus
// 1000 zeros is 10^1000, and with e-999 it gives exactly 10.
TEST(ParseDecimalText, HugeTextsAreReadInBoundedTime) {
  const std::string million_zeros(1000000, '0');
  EXPECT_EQ(ParseDecimalText("1" + million_zeros, '.'), std::nullopt);  // 10^1000000
  EXPECT_EQ(ParseDecimalText("1" + std::string(1000, '0') + "e-999", '.'), 10.0);
  EXPECT_EQ(ParseDecimalText("." + million_zeros + "1", '.'), 0.0);
  EXPECT_EQ(ParseDecimalText(million_zeros + "2.5", '.'), 2.5);
  // The final 1, a million places after the point, lies far below half a unit in the last place,
  // so the result stays 1.
  EXPECT_EQ(ParseDecimalText("1." + million_zeros + "1", '.'), 1.0);
  EXPECT_EQ(ParseDecimalTextExtended("1" + million_zeros, '.'), std::nullopt);
  EXPECT_EQ(ParseDecimalTextExtended("." + million_zeros + "1", '.'), 0.0L);
  EXPECT_EQ(ParseDecimalText(std::string(1000000, ' ') + "7" + std::string(1000000, ' '), '.'),
            7.0);
}

// 1 + 2^-53 lies exactly halfway between 1 and the next double and rounds to even (1); any
// nonzero digit after it, however far out, must round up. The same for 1 + 2^-64 in the extended
// format.
TEST(ParseDecimalText, DigitsFarBeyondTheMantissaStillDecideTheRounding) {
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(ParseDecimalText(halfway, '.'), 1.0);
  // Trailing zeros keep the value an exact tie, so it still rounds to even.
  EXPECT_EQ(ParseDecimalText(halfway + std::string(5000, '0'), '.'), 1.0);
  // A single nonzero digit 5000 places out breaks the tie upward, to the next double above 1,
  // which is 1 + 2^-52.
  EXPECT_EQ(ParseDecimalText(halfway + std::string(5000, '0') + "1", '.'), 1.0 + 0x1p-52);

  const std::string halfway_ext =
      "1.0000000000000000000542101086242752217003726400434970855712890625";
  EXPECT_EQ(ParseDecimalTextExtended(halfway_ext, '.'), 1.0L);
  // Likewise the next long double above 1 is 1 + 2^-63, and the tie-breaking digit here sits 20000
  // places out.
  EXPECT_EQ(ParseDecimalTextExtended(halfway_ext + std::string(20000, '0') + "1", '.'),
            1.0L + 0x1p-63L);
}

TEST(DecimalExpansion, CutsTheEighteenDigitsHalfAwayFromZero) {
  struct Row {
    const char* name;
    long double x;
    int count;
    bool negative;
    std::string digits;
    int exponent;
  };
  const Row rows[] = {
      {"2.675 lies below", 2.675, 3, false, "267", 1},
      {"0.125 exact half", 0.125, 2, false, "13", 0},
      {"carry through nines", 999.96, 4, false, "1", 4},
      {"trailing zeros dropped", 1200.0, 18, false, "12", 4},
      {"negative", -2.5, 1, true, "3", 1},
      {"count 0 rounds up", 0.05, 0, false, "1", 0},
      {"count 0 rounds down", 0.04, 0, false, "", 0},
      {"negative count", 9.9, -1, false, "", 0},
      {"negative rounding to zero has no sign", -0.04, 0, false, "", 0},
      {"negative zero", -0.0L, 5, false, "", 0},
      {"judged on the 18 digits", 1000.005, 6, false, "100001", 4},
      {"extended keeps more", 2.675L, 3, false, "268", 1},
      {"tiny", 1.5e-300, 15, false, "15", -299},
      {"huge extended", 1e4000L, 3, false, "1", 4001},
      {"infinity", kInf, 3, false, "", 0},
      {"NaN", kNaN, 3, false, "", 0},
  };
  // Expected rows are built from doubles unless marked L, so rows like "2.675 lies below" test the
  // double's exact value.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DecimalDigits d = DecimalExpansion(row.x, row.count);
    EXPECT_EQ(d.negative, row.negative);
    EXPECT_EQ(d.digits, row.digits);
    EXPECT_EQ(d.exponent, row.exponent);
  }
}

// Shared by the GeneralText and FixedText2 tables: a value and its expected text with '.' as the
// separator.
struct TextRow {
  const char* name;
  double x;
  std::string expected;
};

// At most 15 significant digits, without trailing zeros. Plain notation is used up to 15 integer
// digits and down to 0.0001. Otherwise the E form is used, with no plus sign and no exponent
// padding. 999999999999999.9 rounds to 10^15 and so moves into the E form.
TEST(GeneralText, FifteenSignificantDigits) {
  const TextRow rows[] = {
      {"zero", 0, "0"},
      {"negative zero", -0.0, "0"},
      {"half", 0.5, "0.5"},
      {"2.68", 2.68, "2.68"},
      {"100", 100, "100"},
      {"one third", 1.0 / 3, "0.333333333333333"},
      {"two thirds rounds up", 2.0 / 3, "0.666666666666667"},
      {"15 digits", 123456789012345, "123456789012345"},
      {"10^15", 1e15, "1E15"},
      {"carry makes E 16", 999999999999999.9, "1E15"},
      {"16 digits", 1234567890123456, "1.23456789012346E15"},
      {"18 digits", 123456789012345678.0, "1.23456789012346E17"},
      {"0.0001", 0.0001, "0.0001"},
      {"0.001234", 0.001234, "0.001234"},
      {"0.00001", 0.00001, "1E-5"},
      {"1.5e-7", 1.5e-7, "1.5E-7"},
      {"10^20", 1e20, "1E20"},
      {"negative", -2.5, "-2.5"},
      {"negative scientific", -1.5e-7, "-1.5E-7"},
      {"largest", DBL_MAX, "1.79769313486232E308"},
      {"smallest subnormal", 4.9e-324, "4.94065645841247E-324"},
      {"0.1", 0.1, "0.1"},
      {"rounded amount", 3.26, "3.26"},
      {"infinity", kInf, "INF"},
      {"minus infinity", -kInf, "-INF"},
      {"NaN", kNaN, "NAN"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GeneralText(row.x, '.'), row.expected);
  }
  // The separator replaces only the point, in the E form as well.
  EXPECT_EQ(GeneralText(2.5, ','), "2,5");
  EXPECT_EQ(GeneralText(1.5e-7, ','), "1,5E-7");
}

// The rows show no zero before the point when the integer part is 0, a bare trailing point for 0
// decimals, and no minus when the rounded result is zero. From 10^18 up the general E form is
// used. Below that the integer part keeps up to 18 significant digits, so ...678.9 becomes
// ...679.00.
TEST(PatternText, TwoDecimalsWithoutALeadingZero) {
  struct Row {
    const char* name;
    long double x;
    int decimals;
    std::string expected;
  };
  const Row rows[] = {
      {"half", 0.5, 2, ".50"},
      {"zero", 0, 2, ".00"},
      {"rounds to zero", 0.004, 2, ".00"},
      {"negative rounds to zero", -0.004, 2, ".00"},
      {"0.05", 0.05, 2, ".05"},
      {"10", 10, 2, "10.00"},
      {"1234.5", 1234.5, 2, "1234.50"},
      {"negative", -1234.5, 2, "-1234.50"},
      {"rounds up to 1", 0.996, 2, "1.00"},
      {"half away from zero", 0.125L, 2, ".13"},
      {"negative half away", -0.125L, 2, "-.13"},
      {"extended tie", 2.675L, 2, "2.68"},
      {"no digits", 2.5, 0, "3."},
      {"four digits", 0.00005L, 4, ".0001"},
      {"18-digit limit", 123456789012345678.9L, 2, "123456789012345679.00"},
      {"10^18 as general text", 1e18L, 2, "1E18"},
      {"above 10^18", 1.5e20L, 2, "1.5E20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PatternText(row.x, row.decimals, '.'), row.expected);
  }
  EXPECT_EQ(PatternText(1234.5L, 2, ','), "1234,50");
}

// Unlike GeneralText, the E form here keeps up to 18 significant digits, e.g. DBL_MAX gives
// 1.79769313486231571E308.
const TextRow kFixedRows[] = {
    {"zero", 0, "0.00"},
    {"negative zero", -0.0, "0.00"},
    {"half", 0.5, "0.50"},
    {"0.125 half away", 0.125, "0.13"},
    {"-0.125 half away", -0.125, "-0.13"},
    {"no grouping", 1234567.891, "1234567.89"},
    {"negative rounds to zero", -0.004, "0.00"},
    {"-0.005", -0.005, "-0.01"},
    {"2.675 lies below", 2.675, "2.67"},
    {"1.005 lies below", 1.005, "1.00"},
    {"judged on the 18 digits", 1000.005, "1000.01"},
    {"exact half of a cent", 123456789.125, "123456789.13"},
    {"carry into the integer", 0.996, "1.00"},
    {"carry through nines", 99999.999, "100000.00"},
    {"cent", 0.01, "0.01"},
    {"tiny", 1e-300, "0.00"},
    {"10^17", 1e17, "100000000000000000.00"},
    {"largest below 10^18", 999999999999999872.0, "999999999999999872.00"},
    {"10^18", 1e18, "1E18"},
    {"-10^18", -1e18, "-1E18"},
    {"up to 18 digits", 1234567890123456789.0, "1.23456789012345677E18"},
    {"largest", DBL_MAX, "1.79769313486231571E308"},
    {"infinity", kInf, "INF"},
    {"minus infinity", -kInf, "-INF"},
    {"NaN", kNaN, "NAN"},
};

// Unlike PatternText, a zero is always written before the point.
TEST(FixedText2, TwoDecimalsHalfAwayFromZero) {
  for (const TextRow& row : kFixedRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FixedText2(row.x, '.'), row.expected);
  }
  EXPECT_EQ(FixedText2(1234567.891, ','), "1234567,89");
  // A negative value that rounds to zero loses its sign with either separator.
  EXPECT_EQ(FixedText2(-0.004, ','), "0,00");
  EXPECT_EQ(FixedText2(1.5e20, ','), "1,5E20");
}

// An independent "%.2f": the exact decimal value of the double (fixed notation with enough
// places to be exact), rounded to 18 significant digits half to even on the exact digits, then
// half away from zero to two places, all on a digit string.
std::string ReferenceFixed2(double x) {
  // 1100 fixed places hold any double's exact expansion, since no double has more than 1074
  // fractional digits. 1200 bytes also cover the integer part of values below 1e18.
  std::vector<char> buf(1200);
  // The magnitude is expanded, and the sign is added back at the end only if the rounded result is
  // nonzero.
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                 std::chars_format::fixed, 1100)
                       .ptr;
  std::string exact(buf.data(), end);
  const std::size_t point = exact.find('.');
  // The point is removed and int_len remembers where it was, e.g. "12.50" becomes "1250" with
  // int_len 2.
  std::string digits = exact.substr(0, point) + exact.substr(point + 1);
  int int_len = static_cast<int>(point);  // digits before the point

  // Round to 18 significant digits, half to even on the exact value.
  const std::size_t first = digits.find_first_not_of('0');
  // Only ±0 has no nonzero digit, and both print unsigned.
  if (first == std::string::npos) return "0.00";
  // Significant digits are counted from the first nonzero digit, so the leading zeros of small
  // values do not use up the 18.
  const std::size_t cut = first + 18;
  if (cut < digits.size()) {
    const char next = digits[cut];
    const bool rest_nonzero = digits.find_first_not_of('0', cut + 1) != std::string::npos;
    const bool odd = (digits[cut - 1] - '0') % 2 == 1;
    // Half to even: a 5 followed by only zeros rounds up only when the 18th digit is odd; a 5 with
    // any later nonzero digit always rounds up.
    const bool up = next > '5' || (next == '5' && (rest_nonzero || odd));
    digits.resize(cut);
    if (up) {
      std::size_t k = cut;
      while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
      if (k == 0) {
        digits.insert(digits.begin(), '1');
        ++int_len;
      } else {
        ++digits[k - 1];
      }
    }
  }
  // Pads so two decimals and the deciding third digit exist. For example, 0.5 rounded to "05" with
  // int_len 1 becomes "0500".
  digits.resize(std::max<std::size_t>(digits.size(), int_len + 3), '0');

  // Half away from zero at two places.
  std::string kept = digits.substr(0, int_len + 2);
  // Working on the magnitude, a third decimal of 5 or more rounds away from zero.
  if (digits[int_len + 2] >= '5') {
    std::size_t k = kept.size();
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    if (k == 0) {
      kept.insert(kept.begin(), '1');
      ++int_len;
    } else {
      ++kept[k - 1];
    }
  }
  std::string integer = kept.substr(0, int_len);
  // Leading zeros of the integer part are stripped, leaving "0" when nothing remains.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  if (integer.empty()) integer = "0";
  const std::string text = integer + "." + kept.substr(int_len, 2);
  // As with FixedText2, a result that rounds to zero gets no minus sign.
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  return (x < 0 && !zero ? "-" : "") + text;
}

// 40000 draws from five families are compared with the reference. The loop stops after 10
// mismatches to keep the report short.
TEST(FixedText2, MatchesAnIndependentReferenceOnManyValues) {
  std::mt19937_64 rng(20240601);
  // Draws an integer in [0, n) from the shared generator.
  auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(rng() % n); };
  int checked = 0;
  int failures = 0;
  for (int i = 0; i < 40000 && failures < 10; ++i) {
    double x = 0;
    switch (i % 5) {
      case 0:  // cents, nudged by a few ulps
        // A whole number of cents up to 10^12, moved one step toward a random infinity so it lies
        // just off the cent.
        x = std::nextafter(static_cast<double>(below(100000000000000)) / 100.0,
                           below(2) ? kInf : -kInf);
        break;
      case 1:  // half-cent ties as written in decimal
        // An odd multiple of 1/200, such as 0.005 for a draw of 0.
        x = static_cast<double>(2 * below(10000000000) + 1) / 200.0;
        break;
      case 2:  // half-cent ties around 1000, where the 18-digit expansion decides
        // For example, a draw of 0 gives 1000.005, the case the fixed table marks as judged on the
        // 18 digits.
        x = static_cast<double>(2 * below(1000000) + 1) / 200.0 + 1000.0;
        break;
      case 3: {  // any bit pattern between 2^-20 and 2^59
        // Biased exponents from 1003 to 1082 give magnitudes up to just under 2^60. The part above
        // 1e18 is skipped below.
        const std::uint64_t exponent = 1023 - 20 + rng() % 80;
        const std::uint64_t bits = (exponent << 52) | (rng() & ((1ull << 52) - 1));
        std::memcpy(&x, &bits, sizeof x);
        break;
      }
      default:  // small values around the rounding to zero
        // Values from 0 to 0.01999, where rounding to two places gives zero or a cent.
        x = static_cast<double>(below(2000)) / 100000.0;
        break;
    }
    if (rng() % 2) x = -x;
    // This skips NaN as well as magnitudes of 1e18 and above, where FixedText2 switches to the E
    // form that the reference does not produce.
    if (!(std::fabs(x) < 1e18)) continue;
    ++checked;
    const std::string expected = ReferenceFixed2(x);
    if (FixedText2(x, '.') != expected) {
      char hex[64];
      *std::to_chars(hex, hex + sizeof hex - 1, x, std::chars_format::hex).ptr = '\0';
      ADD_FAILURE() << "x = " << hex << ": expected " << expected << ", got " << FixedText2(x, '.');
      ++failures;
    }
  }
  // This confirms the range filter discarded only a few of the draws.
  EXPECT_GT(checked, 39000);
}

// The value is first cut to 15 significant digits, then rounded half away from zero at the given
// places. So 1.005, whose double lies just below, still gives 1.01, and 0.0049999999999999999
// reads 0.005 at 15 digits and so gives 0.01. Large values are only cut to 15 digits.
TEST(RoundToDecimals, RoundsTheFifteenDigitTextHalfAwayFromZero) {
  struct Row {
    const char* name;
    int digits;
    double x;
    double expected;
  };
  const Row rows[] = {
      {"2.675", 2, 2.675, 2.68},
      {"1.005", 2, 1.005, 1.01},
      {"15 digits first", 2, 0.0049999999999999999, 0.01},
      {"0.004", 2, 0.004, 0},
      {"0.005", 2, 0.005, 0.01},
      {"3.256", 2, 3.256, 3.26},
      {"tiny", 2, 0.00001, 0},
      {"already round", 2, 4.9, 4.9},
      {"negative symmetric", 2, -2.675, -2.68},
      {"1000.005", 2, 1000.005, 1000.01},
      {"carry", 2, 9.999, 10},
      {"large", 2, 123456789012345678.0, 1.23456789012346e17},
      {"10^20", 2, 1e20, 1e20},
      {"no decimals", 0, 2.5, 3},
      {"three decimals", 3, 1.0005, 1.001},
      {"largest that passes", 2, 1.7976931348623149e308, 1.79769313486231e308},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RoundToDecimals(row.digits, row.x), row.expected);
  }
  // A negative value that rounds to zero gives +0.
  EXPECT_FALSE(std::signbit(RoundToDecimals(2, -0.004)));
}

TEST(RoundToDecimals, FifteenDigitTextBeyondTheRangeOverflows) {
  // The next double up has the 15-digit text 1.79769313486232e308, which exceeds DBL_MAX, so it
  // and every larger magnitude must raise EOverflow.
  const double first_failing = std::nextafter(1.7976931348623149e308, kInf);
  for (double x : {first_failing, 1.7976931348623151e308, DBL_MAX, -DBL_MAX}) {
    SCOPED_TRACE(x);
    try {
      RoundToDecimals(2, x);
      // Reached only when the call returned instead of throwing.
      ADD_FAILURE() << "no EOverflow";
    } catch (const EOverflow& e) {
      EXPECT_STREQ(e.what(), "Floating point overflow");
    }
  }
  EXPECT_THROW(RoundToDecimals(2, kInf), EOverflow);
  EXPECT_THROW(RoundToDecimals(2, kNaN), EInvalidOp);
}

}  // namespace
}  // namespace gjj

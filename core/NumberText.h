// The calculator's number <-> text rules, written out byte by byte so that no C locale or
// printf rounding decides what the user sees. Every function takes the decimal separator as a
// value (a single byte, "." in the examples); none of them accepts or writes a thousands separator.
// Texts are UTF-8; every non-ASCII byte is >= 0x80 and simply never matches a rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gjj {

// Removes every byte of code 32 or less from both ends; nothing else.
//   TrimControl("  3.5\t\r\n") -> "3.5"
//   TrimControl("\xe3\x80\x80" "1") keeps the full-width blank
std::string_view TrimControl(std::string_view text);

// The integer text rule (32-bit): leading spaces, one optional sign, then decimal digits or a hex
// form ("$", "x", "X", "0x", "0X" and 1..8 significant hex digits, read as two's complement).
// Nothing may follow. Returns nullopt when the text is not such an integer.
//   "0360" -> 360;  "+12" -> 12;  "-0" -> 0;  "$1F" -> 31;  "0x10" -> 16;  "$FFFFFFFF" -> -1
//   "2147483648" -> nullopt;  "12.0" -> nullopt;  "-" -> nullopt;  "0x" -> nullopt
//   "12 000" -> nullopt
std::optional<std::int32_t> ParseIntText(std::string_view text);

// The decimal text rule: leading spaces, optional sign, digits, optional separator and digits
// (at least one digit or the separator), optional exponent ("E"/"e", optional sign, digits read
// while the exponent is below 500), trailing spaces, nothing else. The value is the correctly
// rounded extended (long double) value; nullopt when the text breaks the rule or the value leaves
// the extended range. Below the normal extended range gives a signed zero. Any length of text
// is read in linear time and bounded memory.
//   ".5" -> 0.5;  "5." -> 5;  "." -> 0;  "-." -> -0;  "1E" -> 1;  "1e+" -> 1;  " 1e2 " -> 100
//   "1e500" -> 1e500;  "1e4999" -> nullopt (out of range);  "1e5000" -> nullopt (the last 0 is
//   trailing text: the exponent had reached 500);  "0e5000" -> nullopt for the same reason
//   "" -> nullopt;  "+" -> nullopt;  "1,000" -> nullopt;  "3.5.1" -> nullopt;  "\t1" -> nullopt
std::optional<long double> ParseDecimalTextExtended(std::string_view text, char decimal_sep);

// The same rule, except that a number beyond the extended range gives an infinity of its sign
// instead of nullopt: for readers to whom a huge number is still a number.
//   "1e4999" -> inf;  "-1" followed by 5000 zeros -> -inf;  "1e5000" -> nullopt (trailing text)
std::optional<long double> ParseDecimalTextUnbounded(std::string_view text, char decimal_sep);

// The same rule read straight into a 64-bit double (one correct rounding, no detour through the
// extended format): a magnitude that rounds beyond 1.7976931348623157E308 fails, one too small
// for the format becomes a signed zero, subnormals are kept.
//   "1e308" -> 1e308;  "1.7976931348623158e308" -> DBL_MAX;  "1.7976931348623159e308" -> nullopt
//   "1e400" -> nullopt;  "1e-400" -> 0;  "-1e-400" -> -0
std::optional<double> ParseDecimalText(std::string_view text, char decimal_sep);

// The digits of a magnitude: |x| = 0.D1D2...Dk x 10^exponent, no trailing zeros; zero has no
// digits and exponent 0.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The 18-digit expansion of x cut to `count` significant digits, rounded half away from zero on
// the 18-digit expansion, trailing zeros dropped. count < 0 gives zero; count 0 keeps nothing, so
// the result is zero unless D1 >= 5 rounds it up to {"1", E + 1}. Zero of either sign, infinities
// and NaN give zero (no digits, exponent 0, no sign).
//   DecimalExpansion(2.675, 3) -> {"267", 1}  (the expansion is 267499999999999982)
//   DecimalExpansion(0.125, 2) -> {"13", 0};   DecimalExpansion(999.96, 4) -> {"1", 4}
//   DecimalExpansion(0.05, 0) -> {"1", 0};     DecimalExpansion(0.04, 0) -> {"", 0}
DecimalDigits DecimalExpansion(long double x, int count);

// General text, 15 significant digits; scientific form when E > 15 or E < -3.
//   0 -> "0";  -0.0 -> "0";  1.0/3 -> "0.333333333333333";  1e15 -> "1E15";  0.0001 -> "0.0001"
//   0.00001 -> "1E-5";  1.5e-7 -> "1.5E-7";  infinities and NaN -> "INF", "-INF", "NAN"
std::string GeneralText(double x, char decimal_sep);

// The pattern "#." followed by `decimals` zeros (a negative count counts as 0): no digit before
// the point below 1, no minus sign on a result that rounds to zero; 10^18 and above as general
// text, infinities and NaN as "INF", "-INF", "NAN".
//   (0.5, 2) -> ".50";  (0, 2) -> ".00";  (0.05, 2) -> ".05";  (1234.5, 2) -> "1234.50"
//   (-0.004, 2) -> ".00";  (0.996, 2) -> "1.00";  (1e18, 2) -> "1E18"
std::string PatternText(long double x, int decimals, char decimal_sep);

// "%.2f" by the calculator's rule: half away from zero on the 18-digit expansion, no minus sign
// on a result that rounds to zero, 10^18 and above in scientific form with up to 18 digits;
// infinities and NaN as "INF", "-INF", "NAN".
//   0.125 -> "0.13";  -0.125 -> "-0.13";  -0.004 -> "0.00";  2.675 -> "2.67";  1e18 -> "1E18"
//   1000.005 -> "1000.01" (the expansion is 100000500000000000; the exact double lies below)
std::string FixedText2(double x, char decimal_sep);

// Rounds x to `digits` decimals the calculator's way: first to its 15-digit general text, then
// that decimal half away from zero to `digits` decimals (a negative count counts as 0), read back
// as the nearest double; a result of zero is +0.
// Throws EOverflow ("Floating point overflow") when the 15-digit text lies beyond the double
// range, i.e. from 1.7976931348623151E308 up; EOverflow for an infinity, EInvalidOp for NaN.
//   (2, 2.675) -> 2.68;  (2, 1.005) -> 1.01;  (2, 0.0049999999999999999) -> 0.01;  (2, 0.004) -> 0
double RoundToDecimals(int digits, double x);

}  // namespace gjj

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
//   TrimControl("  3.5\t\r\n") -> "3.5";  TrimControl("\xe3\x80\x80" "1") keeps the full-width blank
std::string_view TrimControl(std::string_view text);

// The integer text rule (32-bit): leading spaces, one optional sign, then decimal digits or a hex
// form ("$", "x", "X", "0x", "0X" and 1..8 significant hex digits, read as two's complement).
// Nothing may follow. Returns nullopt when the text is not such an integer.
//   "0360" -> 360;  "+12" -> 12;  "-0" -> 0;  "$1F" -> 31;  "0x10" -> 16;  "$FFFFFFFF" -> -1
//   "2147483648" -> nullopt;  "12.0" -> nullopt;  "-" -> nullopt;  "0x" -> nullopt;  "12 000" -> nullopt
std::optional<std::int32_t> ParseIntText(std::string_view text);

// The decimal text rule: leading spaces, optional sign, digits, optional separator and digits
// (at least one digit or the separator), optional exponent ("E"/"e", optional sign, digits read
// while the exponent is below 500), trailing spaces, nothing else. The value is the correctly
// rounded extended (long double) value; nullopt when the text breaks the rule or the value leaves
// the extended range. Too small for the format gives zero.
//   ".5" -> 0.5;  "5." -> 5;  "." -> 0;  "-." -> -0;  "1E" -> 1;  "1e+" -> 1;  " 1e2 " -> 100
//   "" -> nullopt;  "+" -> nullopt;  "1,000" -> nullopt;  "3.5.1" -> nullopt;  "1e5000" -> nullopt
std::optional<long double> ParseDecimalTextExtended(std::string_view text, char decimal_sep);

// ParseDecimalTextExtended narrowed to a 64-bit double: a magnitude that rounds beyond
// 1.7976931348623157E308 fails, one too small becomes 0.
//   "1e308" -> 1e308;  "1e400" -> nullopt;  "1e-400" -> 0
std::optional<double> ParseDecimalText(std::string_view text, char decimal_sep);

// The digits of a magnitude: |x| = 0.D1D2...Dk x 10^exponent, no trailing zeros; zero has no
// digits and exponent 0.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The 18-digit expansion of x cut to `count` significant digits, rounded half away from zero on
// the 18-digit expansion, trailing zeros dropped. count < 1 or a cut that leaves nothing gives zero.
//   DecimalExpansion(2.675, 3) -> {"267", 1}  (the expansion is 267499999999999982)
//   DecimalExpansion(0.125, 2) -> {"13", 0};   DecimalExpansion(999.96, 4) -> {"1", 4}
DecimalDigits DecimalExpansion(long double x, int count);

// General text, 15 significant digits; scientific form when E > 15 or E < -3.
//   0 -> "0";  1.0/3 -> "0.333333333333333";  1e15 -> "1E15";  0.00001 -> "1E-5";  1.5e-7 -> "1.5E-7"
std::string GeneralText(double x, char decimal_sep);

// The pattern "#." followed by `decimals` zeros: no digit before the point below 1; 10^18 and
// above as general text.
//   (0.5, 2) -> ".50";  (0, 2) -> ".00";  (0.05, 2) -> ".05";  (1234.5, 2) -> "1234.50"
std::string PatternText(long double x, int decimals, char decimal_sep);

// "%.2f" by the calculator's rule: half away from zero on the 18-digit expansion, no minus sign
// on a result that rounds to zero, 10^18 and above in scientific form with up to 18 digits.
//   0.125 -> "0.13";  -0.125 -> "-0.13";  -0.004 -> "0.00";  2.675 -> "2.67";  1e18 -> "1E18"
std::string FixedText2(double x, char decimal_sep);

// Rounds x to `digits` decimals the calculator's way: first to its 15-digit general text, then
// that decimal half away from zero to `digits` decimals, read back as the nearest double.
// Throws EOverflow when the 15-digit text lies beyond the double range.
//   (2, 2.675) -> 2.68;  (2, 1.005) -> 1.01;  (2, 0.0049999999999999999) -> 0.01;  (2, 0.004) -> 0
double RoundToDecimals(int digits, double x);

}  // namespace gjj

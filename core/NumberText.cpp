// Text -> number: the trim rule, the integer text rule and the decimal text rule.
#include "NumberText.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "DecimalToBinary.h"

namespace gjj {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// The exponent stops taking digits once it has reached this; a further digit is trailing text.
constexpr int kExponentDigitLimit = 500;

// Enough significant digits to round correctly: every midpoint between two neighbouring values
// has at most this many (767 for double, about 11,515 for the 64-bit-mantissa extended format).
// Digits beyond are replaced by one sticky nonzero digit, which keeps the rounding exact and the
// work bounded for texts of any length.
constexpr std::size_t kDoubleDigits = 800;
constexpr std::size_t kExtendedDigits = 11600;

// A decimal text reduced to +/-0.D1D2...Dn x 10^exponent (no leading or trailing zeros).
struct ScannedDecimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
};

std::optional<ScannedDecimal> ScanDecimal(std::string_view text, char decimal_sep,
                                          std::size_t max_digits) {
  const std::size_t n = text.size();
  std::size_t i = SkipSpaces(text, 0);

  ScannedDecimal result;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    result.negative = text[i] == '-';
    ++i;
  }

  const std::size_t int_begin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string_view int_digits = text.substr(int_begin, i - int_begin);

  bool has_separator = false;
  std::string_view frac_digits;
  if (i < n && text[i] == decimal_sep) {
    has_separator = true;
    const std::size_t frac_begin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    frac_digits = text.substr(frac_begin, i - frac_begin);
  }
  if (int_digits.empty() && !has_separator) return std::nullopt;

  int exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    while (i < n && IsDigit(text[i]) && exponent < kExponentDigitLimit) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (SkipSpaces(text, i) != n) return std::nullopt;

  // Significant digits: leading zeros dropped, at most max_digits kept plus a sticky digit.
  const std::size_t total = int_digits.size() + frac_digits.size();
  auto digit_at = [&](std::size_t k) {
    return k < int_digits.size() ? int_digits[k] : frac_digits[k - int_digits.size()];
  };
  std::size_t first = 0;
  while (first < total && digit_at(first) == '0') ++first;
  if (first == total) return result;  // zero, keeping its sign

  result.exponent =
      static_cast<std::int64_t>(int_digits.size()) - static_cast<std::int64_t>(first) + exponent;
  const std::size_t kept = std::min(total - first, max_digits);
  result.digits.reserve(kept + 1);
  for (std::size_t k = first; k < first + kept; ++k) result.digits += digit_at(k);
  bool dropped_nonzero = false;
  for (std::size_t k = first + kept; k < total && !dropped_nonzero; ++k) {
    dropped_nonzero = digit_at(k) != '0';
  }
  if (dropped_nonzero) {
    result.digits += '1';
  } else {
    while (result.digits.back() == '0') result.digits.pop_back();
  }
  return result;
}

}  // namespace

std::string_view TrimControl(std::string_view text) {
  auto is_control = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && is_control(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_control(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::int32_t> ParseIntText(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = SkipSpaces(text, 0);
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= n) return std::nullopt;

  bool hex = false;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    hex = true;
    i += 1;
  } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return std::nullopt;

  if (hex) {
    std::uint32_t bits = 0;
    int significant = 0;
    for (; i < n; ++i) {
      const int d = HexValue(text[i]);
      if (d < 0) return std::nullopt;
      if (bits == 0 && d == 0) continue;  // leading zeros don't count
      if (++significant > 8) return std::nullopt;
      bits = (bits << 4) | static_cast<std::uint32_t>(d);
    }
    // Two's complement: the minus negates the 32-bit pattern ("-$80000000" stays the minimum).
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  constexpr std::int64_t kLimit = 2147483648;  // the magnitude of the minimum
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<long double> ParseDecimalTextExtended(std::string_view text, char decimal_sep) {
  const auto scanned = ScanDecimal(text, decimal_sep, kExtendedDigits);
  if (!scanned) return std::nullopt;
  return detail::DecimalToLongDouble(scanned->negative, scanned->digits, scanned->exponent);
}

std::optional<long double> ParseDecimalTextUnbounded(std::string_view text, char decimal_sep) {
  const auto scanned = ScanDecimal(text, decimal_sep, kExtendedDigits);
  if (!scanned) return std::nullopt;
  // Below the range gives zero, so a failure here is always a magnitude above it.
  const auto value =
      detail::DecimalToLongDouble(scanned->negative, scanned->digits, scanned->exponent);
  if (value) return value;
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  return scanned->negative ? -kInfinity : kInfinity;
}

std::optional<double> ParseDecimalText(std::string_view text, char decimal_sep) {
  const auto scanned = ScanDecimal(text, decimal_sep, kDoubleDigits);
  if (!scanned) return std::nullopt;
  return detail::DecimalToDouble(scanned->negative, scanned->digits, scanned->exponent);
}

}  // namespace gjj

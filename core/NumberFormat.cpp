// Number -> text: the 18-digit decimal expansion and the general, pattern and fixed texts built on
// it, and the rounding of RoundToDecimals. std::to_chars gives the correctly rounded 18 digits
// without any locale; everything after that is done on the digits.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "CheckedMath.h"
#include "DecimalToBinary.h"
#include "NumberText.h"

namespace gjj {
namespace {

constexpr int kExpansionDigits = 18;
constexpr int kGeneralDigits = 15;

// |x| = 0.D1..Dn x 10^exponent, n <= 18, no trailing zeros; zero has n = 0, exponent 0, no sign.
struct Decimal {
  bool negative = false;
  std::array<char, kExpansionDigits> digits{};
  int length = 0;
  int exponent = 0;

  bool IsZero() const { return length == 0; }
  char At(std::int64_t i) const { return i >= 0 && i < length ? digits[i] : '0'; }
  std::string_view View() const { return {digits.data(), static_cast<std::size_t>(length)}; }
};

template <class T>
Decimal Expand18(T x) {
  Decimal d;
  if (!std::isfinite(x) || x == 0) return d;
  // "D.DDDDDDDDDDDDDDDDDe[+-]X..." : 18 digits, correctly rounded from the exact value.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                                 kExpansionDigits - 1)
                       .ptr;
  d.negative = std::signbit(x);
  d.digits[0] = buf[0];
  for (int i = 1; i < kExpansionDigits; ++i) d.digits[i] = buf[i + 1];
  d.length = kExpansionDigits;
  const char* exp_begin = buf + kExpansionDigits + 2;  // after "e"
  if (*exp_begin == '+') ++exp_begin;
  int exp10 = 0;
  std::from_chars(exp_begin, end, exp10);
  d.exponent = exp10 + 1;
  while (d.length > 0 && d.digits[d.length - 1] == '0') --d.length;
  return d;
}

// Keeps `count` significant digits, rounding half away from zero on the digits held.
Decimal Cut(Decimal d, std::int64_t count) {
  if (d.IsZero() || count < 0) return Decimal{};
  if (count < d.length) {
    const bool round_up = d.digits[count] >= '5';
    d.length = static_cast<int>(count);
    if (round_up) {
      int k = d.length - 1;
      while (k >= 0 && d.digits[k] == '9') --k;
      if (k < 0) {  // all nines (or nothing kept): 1 in the next decade
        d.digits[0] = '1';
        d.length = 1;
        d.exponent += 1;
      } else {
        ++d.digits[k];
        d.length = k + 1;
      }
    }
  }
  while (d.length > 0 && d.digits[d.length - 1] == '0') --d.length;
  if (d.IsZero()) return Decimal{};
  return d;
}

void AppendInt(std::string& out, int value) {
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::string Scientific(const Decimal& d, char sep) {
  std::string out;
  if (d.negative) out += '-';
  out += d.digits[0];
  if (d.length > 1) {
    out += sep;
    out.append(d.digits.data() + 1, d.length - 1);
  }
  out += 'E';
  AppendInt(out, d.exponent - 1);  // a negative exponent gets its minus, never a plus
  return out;
}

std::string General(const Decimal& d, char sep) {
  if (d.IsZero()) return "0";
  if (d.exponent > kGeneralDigits || d.exponent < -3) return Scientific(d, sep);
  std::string out;
  if (d.negative) out += '-';
  if (d.exponent <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < d.exponent; ++i) out += d.At(i);
  }
  const int int_digits = std::max(d.exponent, 0);
  if (d.length > int_digits) {
    out += sep;
    if (d.exponent < 0) out.append(-d.exponent, '0');
    out.append(d.digits.data() + int_digits, d.length - int_digits);
  }
  return out;
}

// The fixed layout shared by the pattern and "%.2f": integer digits, separator, `decimals` digits.
// `zero_before_point` writes "0" for values below 1 ("%.2f"); the "#" pattern writes nothing.
std::string FixedLayout(const Decimal& d, std::int64_t decimals, bool zero_before_point, char sep) {
  std::string out;
  if (d.negative) out += '-';
  if (d.exponent >= 1) {
    for (int i = 0; i < d.exponent; ++i) out += d.At(i);
  } else if (zero_before_point) {
    out += '0';
  }
  out += sep;
  for (std::int64_t j = 0; j < decimals; ++j) out += d.At(d.exponent + j);
  return out;
}

// Rounds to `decimals` places: N = E + decimals significant digits, at most the 18 held.
Decimal CutToDecimals(const Decimal& d, std::int64_t decimals) {
  return Cut(d, std::min<std::int64_t>(d.exponent + decimals, kExpansionDigits));
}

std::string NonFiniteText(long double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

}  // namespace

DecimalDigits DecimalExpansion(long double x, int count) {
  const Decimal d = Cut(Expand18(x), count);
  return DecimalDigits{d.negative, std::string(d.View()), d.exponent};
}

std::string GeneralText(double x, char decimal_sep) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  return General(Cut(Expand18(x), kGeneralDigits), decimal_sep);
}

std::string PatternText(long double x, int decimals, char decimal_sep) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  const Decimal d = Expand18(x);
  if (std::fabs(x) >= 1e18L) return General(Cut(d, kGeneralDigits), decimal_sep);
  const std::int64_t places = std::max(decimals, 0);
  return FixedLayout(CutToDecimals(d, places), places, false, decimal_sep);
}

std::string FixedText2(double x, char decimal_sep) {
  if (!std::isfinite(x)) return NonFiniteText(x);
  const Decimal d = Expand18(x);
  if (std::fabs(x) >= 1e18) return Scientific(d, decimal_sep);
  return FixedLayout(CutToDecimals(d, 2), 2, true, decimal_sep);
}

double RoundToDecimals(int digits, double x) {
  if (std::isnan(x)) throw EInvalidOp();
  if (std::isinf(x)) throw EOverflow();
  // The 15-digit general text, held as an exact decimal ...
  const Decimal general = Cut(Expand18(x), kGeneralDigits);
  // ... rounded half away from zero to `digits` places (it has at most 15 digits, so the
  // pattern's 18-digit limit never cuts it) ...
  const Decimal rounded = CutToDecimals(general, std::max(digits, 0));
  // ... and stored as the nearest double; a 15-digit text beyond the range overflows here.
  const auto value = detail::DecimalToDouble(rounded.negative, rounded.View(), rounded.exponent);
  if (!value) throw EOverflow();
  return *value;
}

}  // namespace gjj

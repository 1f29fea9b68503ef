// MoneyText on any double (the first 8 bytes as its bits) and on any number text that reads as
// one: exactly two decimals after the separator, no thousands separator, no minus sign on a
// result of zero, within half a cent of the value, and the same digits for both separators.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "NumberText.h"
#include "Separators.h"
#include "UTUtils.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void CheckShape(double x, const std::string& text, char sep) {
  if (!std::isfinite(x)) {
    GJJ_FUZZ_CHECK(text == (std::isnan(x) ? "NAN" : x < 0 ? "-INF" : "INF"));
    return;
  }

  const bool minus = !text.empty() && text[0] == '-';
  const std::string body = minus ? text.substr(1) : text;
  GJJ_FUZZ_CHECK(!body.empty() && IsDigit(body[0]));

  if (std::fabs(x) >= 1e18) {  // d[<sep>ddd]E<exponent>, up to 18 digits, no trailing zero
    const std::size_t e = body.find('E');
    GJJ_FUZZ_CHECK(e != std::string::npos && e + 1 < body.size());
    GJJ_FUZZ_CHECK(body[0] != '0');
    std::size_t mantissa_digits = 1;
    if (e > 1) {
      GJJ_FUZZ_CHECK(body[1] == sep && e > 2 && body[e - 1] != '0');
      for (std::size_t i = 2; i < e; ++i) GJJ_FUZZ_CHECK(IsDigit(body[i]));
      mantissa_digits += e - 2;
    }
    GJJ_FUZZ_CHECK(mantissa_digits <= 18);
    for (std::size_t i = e + 1; i < body.size(); ++i) GJJ_FUZZ_CHECK(IsDigit(body[i]));
    GJJ_FUZZ_CHECK(minus == (x < 0));
    return;
  }

  // <digits><sep><two digits>: no other character, no leading zero, no sign on zero.
  GJJ_FUZZ_CHECK(body.size() >= 4);
  const std::size_t point = body.size() - 3;
  GJJ_FUZZ_CHECK(body[point] == sep);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (i != point) GJJ_FUZZ_CHECK(IsDigit(body[i]));
  }
  GJJ_FUZZ_CHECK(point == 1 || body[0] != '0');
  const bool zero = body.find_first_not_of(std::string("0") + sep) == std::string::npos;
  GJJ_FUZZ_CHECK(!(minus && zero));
  GJJ_FUZZ_CHECK(minus == (x < 0 && !zero));

  // Within half a cent, plus the 18-digit expansion's rounding for large values and one step
  // between neighbouring doubles for reading the text back.
  const auto back = gjj::ParseDecimalText(text, sep);
  GJJ_FUZZ_CHECK(back.has_value());
  GJJ_FUZZ_CHECK(std::fabs(*back - x) <= 0.005 * (1 + 1e-9) + std::fabs(x) * 2.5e-16);
}

void CheckMoney(double x) {
  gjj::SetCurrentSeparators({'.', ','});
  const std::string point = gjj::TUtils::MoneyText(x);
  GJJ_FUZZ_CHECK(point == gjj::FixedText2(x, '.'));
  CheckShape(x, point, '.');

  gjj::SetCurrentSeparators({',', '.'});
  const std::string comma = gjj::TUtils::MoneyText(x);
  CheckShape(x, comma, ',');
  std::string swapped = point;
  for (char& c : swapped) {
    if (c == '.') c = ',';
  }
  GJJ_FUZZ_CHECK(comma == swapped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(double)) {
    double x;
    std::memcpy(&x, data, sizeof x);
    CheckMoney(x);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto parsed = gjj::ParseDecimalText(text, '.')) CheckMoney(*parsed);
  return 0;
}

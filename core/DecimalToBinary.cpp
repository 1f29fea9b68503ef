#include "DecimalToBinary.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace gjj::detail {
namespace {

// Beyond these the value is certainly out of range (or certainly zero) for both formats, so the
// canonical text never carries a huge exponent.
constexpr std::int64_t kMaxExponent = 5000;
constexpr std::int64_t kMinExponent = -5000;

// std::from_chars is locale-free and correctly rounded; it reports both overflow and underflow
// as result_out_of_range, which the exponent tells apart.
template <class T>
std::optional<T> Convert(bool negative, std::string_view digits, std::int64_t exponent) {
  const T zero = negative ? -T(0) : T(0);
  if (digits.empty() || exponent < kMinExponent) return zero;
  if (exponent > kMaxExponent) return std::nullopt;

  std::string text;
  text.reserve(digits.size() + 16);
  text += "0.";
  text += digits;
  text += 'e';
  char buf[24];
  text.append(buf, std::to_chars(buf, buf + sizeof buf, exponent).ptr);

  T value{};
  const char* const last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), last, value);
  if (ec == std::errc::result_out_of_range) {
    if (exponent > 0) return std::nullopt;
    return zero;
  }
  if (ec != std::errc{} || ptr != last || std::isinf(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::optional<double> DecimalToDouble(bool negative, std::string_view digits,
                                      std::int64_t exponent) {
  return Convert<double>(negative, digits, exponent);
}

std::optional<long double> DecimalToLongDouble(bool negative, std::string_view digits,
                                               std::int64_t exponent) {
  return Convert<long double>(negative, digits, exponent);
}

}  // namespace gjj::detail

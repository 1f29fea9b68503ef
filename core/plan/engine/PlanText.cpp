#include "gjj/plan/PlanText.h"

#include <cstdio>
#include <limits>

namespace gjj::plan {

std::string FenText(Fen fen) {
  // Work on the magnitude as unsigned so the smallest int64 has a text too.
  const bool negative = fen < 0;
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
  std::string text = std::to_string(magnitude / 100);
  const auto cents = static_cast<unsigned>(magnitude % 100);
  text += '.';
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return negative ? "-" + text : text;
}

std::string RateText(Rate rate) {
  const bool negative = rate.e4 < 0;
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(rate.e4) : static_cast<std::uint64_t>(rate.e4);
  std::string fraction = std::to_string(magnitude % kRateScale);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (fraction.size() > 2 && fraction.back() == '0') fraction.pop_back();
  std::string text = std::to_string(magnitude / kRateScale) + "." + fraction;
  return negative ? "-" + text : text;
}

std::string DateText(Date d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buffer;
}

std::optional<std::int64_t> ParseScaled(std::string_view text, int max_decimals) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  std::size_t pos = 0;
  auto digit_at = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  auto take = [&](char c) {
    const int d = c - '0';
    if (value > (kMax - d) / 10) return false;
    value = value * 10 + d;
    return true;
  };
  if (!digit_at(0)) return std::nullopt;
  for (; digit_at(pos); ++pos)
    if (!take(text[pos])) return std::nullopt;
  int decimals = 0;
  if (pos < text.size()) {
    if (text[pos] != '.' || !digit_at(pos + 1)) return std::nullopt;
    for (++pos; digit_at(pos); ++pos, ++decimals)
      if (decimals >= max_decimals || !take(text[pos])) return std::nullopt;
    if (pos != text.size()) return std::nullopt;
  }
  for (; decimals < max_decimals; ++decimals)
    if (!take('0')) return std::nullopt;
  return value;
}

std::optional<Date> ParseDate(std::string_view text) {
  const auto d = ParseDateShape(text);
  if (!d || !d->ok()) return std::nullopt;
  return d;
}

std::optional<Date> ParseDateShape(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f)
    for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (text[i] - '0');
    }
  const Date d{std::chrono::year{fields[0]}, std::chrono::month{static_cast<unsigned>(fields[1])},
               std::chrono::day{static_cast<unsigned>(fields[2])}};
  return d;
}

}  // namespace gjj::plan

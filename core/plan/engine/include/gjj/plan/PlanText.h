// The texts of plan figures: money as "1234.56", rates as "3.85", dates as "2024-03-15".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gjj/plan/PlanTypes.h"

namespace gjj::plan {

// 123456 -> "1234.56"; -5 -> "-0.05"; 0 -> "0.00". No grouping.
std::string FenText(Fen fen);
// At least two decimals, more only where needed: {38500} -> "3.85", {32000} -> "3.20",
// {30250} -> "3.025", {0} -> "0.00".
std::string RateText(Rate rate);
std::string DateText(Date d);  // "2024-03-15"

// Decimal text of a plan file: digits, optionally a point and at least one digit after it; no
// sign, exponent, grouping or blanks; leading zeros allowed. nullopt when the text breaks that
// form, has more than max_decimals decimals or does not fit.
// ParseScaled("1400000.00", 2) -> 140000000; ParseScaled("3.025", 4) -> 30250.
std::optional<std::int64_t> ParseScaled(std::string_view text, int max_decimals);
// "2024-03-15" (exactly that shape, a real calendar day) or nullopt.
std::optional<Date> ParseDate(std::string_view text);
// The year, month and day of a text of that shape whether or not the day exists ("2023-02-29"
// gives a date that is not ok()); nullopt for any other shape.
std::optional<Date> ParseDateShape(std::string_view text);

}  // namespace gjj::plan

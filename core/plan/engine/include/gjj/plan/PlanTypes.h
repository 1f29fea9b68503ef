// A loan plan as read from a plan file: parts, their rate models and dated events.
// Money is in fen (1/100 yuan) and rates in ten-thousandths of a percent, so every figure is an
// exact integer and nothing depends on binary floating point.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gjj::plan {

using Fen = std::int64_t;
using Date = std::chrono::year_month_day;

// An annual percentage with at most four decimals: 3.85 % is {38500}, 3.025 % is {30250}.
// The monthly rate is e4 / (1200 * 10^4) exactly.
struct Rate {
  std::int64_t e4 = 0;
  friend bool operator==(Rate, Rate) = default;
  friend auto operator<=>(Rate, Rate) = default;
};
inline constexpr std::int64_t kRateScale = 10000;  // e4 units per percent
inline constexpr std::int64_t kMonthlyRateDenominator = 1200 * kRateScale;

enum class PartKind { Provident, Commercial };
enum class Method { Installment, Principal };  // 等额本息, 等额本金

enum class LprTenor { OneYear, FiveYear };
enum class Reprice { January, Anniversary };
enum class Home { First, Second };

struct FixedRate {
  Rate annual;
  friend bool operator==(const FixedRate&, const FixedRate&) = default;
};
struct LprRate {
  LprTenor tenor = LprTenor::FiveYear;
  int spread_bp = 0;  // -1000..1000; 1 bp = 0.01 % = 100 e4 units
  Reprice reprice = Reprice::January;
  friend bool operator==(const LprRate&, const LprRate&) = default;
};
struct ProvidentRate {
  Home home = Home::First;
  friend bool operator==(const ProvidentRate&, const ProvidentRate&) = default;
};
using RateModel = std::variant<FixedRate, LprRate, ProvidentRate>;

struct Part {
  PartKind kind = PartKind::Commercial;
  Fen amount = 0;  // > 0, at most 10^13 fen
  int months = 0;  // 1..1200
  Method method = Method::Installment;
  RateModel rate = FixedRate{};
  friend bool operator==(const Part&, const Part&) = default;
};

enum class Strategy { Shorten, Lower };  // 缩短年限, 减少月供

struct Prepay {
  Fen amount = 0;
  Strategy strategy = Strategy::Shorten;
  friend bool operator==(const Prepay&, const Prepay&) = default;
};
struct RateChange {  // only for fixed parts
  Rate annual;
  friend bool operator==(const RateChange&, const RateChange&) = default;
};
struct SpreadChange {  // only for LPR parts
  int spread_bp = 0;
  friend bool operator==(const SpreadChange&, const SpreadChange&) = default;
};
using EventAction = std::variant<Prepay, RateChange, SpreadChange>;

struct Event {
  Date date;
  int part = 0;  // index into Plan::parts
  EventAction action;
  friend bool operator==(const Event&, const Event&) = default;
};

struct Plan {
  std::string name;
  Date start;                     // the payout day
  std::optional<Date> first_due;  // absent: start plus one month, anchored on start's day
  std::vector<Part> parts;
  std::vector<Event> events;  // in file order; order matters for events on one date
  friend bool operator==(const Plan&, const Plan&) = default;
};

}  // namespace gjj::plan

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
// How interest is counted: Monthly charges every period balance × rate / 12 and lets a rate or a
// prepayment take effect at a due date; Bank counts by days (annual / 360) the periods that are
// not regular and applies rate changes and prepayments on their own day, as banks' bills do.
enum class Accrual { Monthly, Bank };

// A spread over the LPR in ten-thousandths of a percent, i.e. hundredths of a basis point:
// +9.99 bp is 999, -63.5 bp is -6350, -45 bp is -4500.
inline constexpr std::int64_t kSpreadE4PerBp = 100;
// Months between the repricing dates of an LPR part.
inline constexpr int kDefaultCycleMonths = 12;

struct FixedRate {
  Rate annual;
  friend bool operator==(const FixedRate&, const FixedRate&) = default;
};
struct LprRate {
  LprTenor tenor = LprTenor::FiveYear;
  std::int64_t spread_e4 = 0;  // -1000..1000 bp, at most two decimals of a bp
  Reprice reprice = Reprice::January;
  int cycle_months = kDefaultCycleMonths;  // 12, 6 or 3
  friend bool operator==(const LprRate&, const LprRate&) = default;
};
struct ProvidentRate {
  Home home = Home::First;
  friend bool operator==(const ProvidentRate&, const ProvidentRate&) = default;
};
// The central bank's commercial benchmark rate over 5 years × factor: how loans were priced
// before 2020. Reset on each repricing date to the benchmark in force that day × factor.
struct BenchmarkRate {
  std::int64_t factor_e2 = 100;  // 0.85 is 85; 0.01..3.00
  Reprice reprice = Reprice::January;
  friend bool operator==(const BenchmarkRate&, const BenchmarkRate&) = default;
};
using RateModel = std::variant<FixedRate, LprRate, ProvidentRate, BenchmarkRate>;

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
  Fen amount = 0;                         // ignored when `all`
  Strategy strategy = Strategy::Shorten;  // ignored when `all`
  bool all = false;                       // 提前结清: the whole balance

  friend bool operator==(const Prepay&, const Prepay&) = default;
};
struct RateChange {  // only for fixed parts
  Rate annual;
  friend bool operator==(const RateChange&, const RateChange&) = default;
};
struct SpreadChange {  // for LPR parts and converted parts
  std::int64_t spread_e4 = 0;
  friend bool operator==(const SpreadChange&, const SpreadChange&) = default;
};
// From the event's date the part (fixed or benchmark) is an LPR part: the executed rate until
// its first repricing date after the event, then the LPR model.
struct Convert {
  LprTenor tenor = LprTenor::FiveYear;
  Reprice reprice = Reprice::January;
  int cycle_months = kDefaultCycleMonths;
  std::optional<std::int64_t> spread_e4;  // absent: executed rate minus the reference LPR
  friend bool operator==(const Convert&, const Convert&) = default;
};
// A new repricing cycle for an LPR (or converted) part from the event's date on.
struct CycleChange {
  int cycle_months = kDefaultCycleMonths;
  friend bool operator==(const CycleChange&, const CycleChange&) = default;
};
using EventAction = std::variant<Prepay, RateChange, SpreadChange, Convert, CycleChange>;

struct Event {
  Date date;
  int part = 0;  // index into Plan::parts
  EventAction action;
  friend bool operator==(const Event&, const Event&) = default;
};

// A borrower's provident-fund account beside the loan (公积金账户). Shares are in ten-thousandths
// (0.12 is 1200).
enum class DepositRounding { Yuan, Fen };  // each side of a deposit to the whole yuan or the fen
struct Account {
  std::string who;
  std::optional<Date> on;  // the day at whose start it holds `balance`; absent: the plan's start
  Fen balance = 0;
  Fen base = 0;  // the monthly deposit base
  std::int64_t personal_e4 = 0;
  std::int64_t employer_e4 = 0;
  int deposit_day = 1;         // 1..31, clamped to the month's last day
  std::int64_t growth_e4 = 0;  // the base rises by this share each 1 July
  Fen reserve = 0;             // what the centre keeps in the account
  DepositRounding rounding = DepositRounding::Yuan;
  friend bool operator==(const Account&, const Account&) = default;
};

// Which parts an offset pays: the provident parts only, or all of them (provident parts first).
enum class OffsetParts { Provident, All };
// 月冲: partial pays what the account has; all_or_nothing the whole payment or nothing; fixed at
// most `amount`; reimburse pays nothing into the loan and returns last period's payment.
enum class MonthlyMode { Partial, AllOrNothing, Fixed, Reimburse };
struct MonthlyOffset {
  MonthlyMode mode = MonthlyMode::Partial;
  Fen amount = 0;  // fixed only
  OffsetParts parts = OffsetParts::Provident;
  std::optional<Date> from;  // absent: the second due date
  friend bool operator==(const MonthlyOffset&, const MonthlyOffset&) = default;
};
// 年冲: once a year, in each listed month, the account prepays the loan.
struct YearlyOffset {
  std::vector<int> months;  // 1..12, ascending, each once
  bool installment_first = false;
  Strategy strategy = Strategy::Shorten;
  Fen min = 0;  // a smaller prepayment stays in the account
  OffsetParts parts = OffsetParts::Provident;
  std::optional<Date> from;  // absent: one year after the first due date
  friend bool operator==(const YearlyOffset&, const YearlyOffset&) = default;
};
using Offset = std::variant<MonthlyOffset, YearlyOffset>;

struct Plan {
  std::string name;
  Date start;                     // the payout day
  std::optional<Date> first_due;  // absent: start plus one month, anchored on start's day
  std::vector<Part> parts;
  std::vector<Event> events;  // in file order; order matters for events on one date
  Accrual accrual = Accrual::Monthly;
  std::vector<Account> accounts;  // none, or the borrower's and a second one
  std::optional<Offset> offset;   // only with accounts
  friend bool operator==(const Plan&, const Plan&) = default;
};

}  // namespace gjj::plan

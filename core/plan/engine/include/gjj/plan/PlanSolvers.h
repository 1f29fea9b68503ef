// Solving for the unknown of one loan part: the amount a monthly budget carries, the shortest
// term that fits a budget, and the rate a payment implies. Each answer is decided by the engine's
// own integer arithmetic (its first payment, monthly accrual), never by a float that is almost
// right.
#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan {

// The first payment the engine computes for a part of `amount` over `months` at `annual`:
// the installment A, or amount / months rounded plus the first month's interest.
Fen FirstPayment(Fen amount, int months, Method method, Rate annual);

// The rate of period 1 of a part priced by `model` over `months` from `start`, as the engine sets
// it (an LPR part: the fixing in force plus the spread, never below 0; a provident part: the
// bracket of its term); nullopt when the table has no rate in force on `start`.
std::optional<Rate> FirstRate(const RateModel& model, int months, Date start,
                              const RateTable& rates);

// Amount steps the solver accepts, in fen: 1, 100, 1,000 and 10,000 yuan.
inline constexpr Fen kAmountSteps[] = {100, 10'000, 100'000, 1'000'000};
inline constexpr Fen kDefaultAmountStep = 100'000;  // 1,000 yuan
inline constexpr Fen kMaxSolvedAmount = Fen{100'000'000'000} * 100;

// The largest multiple of `step` in 0..kMaxSolvedAmount whose first payment is <= budget;
// 0 when nothing fits.
Fen SolveAmount(Fen budget, int months, Method method, Rate annual, Fen step = kDefaultAmountStep);

struct SolvedTerm {
  int months = 0;
  Fen payment = 0;  // the first payment at that term
};
// The smallest term in 1..1200 months (whole years only when `whole_years`) whose first payment
// is <= budget, with the rate for each term from `rate_for` (a provident rate changes bracket at
// 60 months, so the payment need not fall as the term grows); nullopt when none fits.
std::optional<SolvedTerm> SolveMonths(Fen amount, Fen budget, Method method,
                                      const std::function<Rate(int months)>& rate_for,
                                      bool whole_years = false);

// The largest annual rate with at most four decimals in 0..100 % whose first payment is
// <= payment; nullopt when even 0 % does not fit.
std::optional<Rate> SolveRate(Fen amount, int months, Method method, Fen payment);

// Solving one part of a plan for its amount or its term, as the part editor and `gjj-cli solve`
// do: the rate of each term is the one the part's period 1 reads from `rates` on `start`, and the
// first payment is the solver's (a whole month's interest, whatever the plan's accrual).
enum class Unknown { kAmount, kMonths };

struct SolveSettings {
  Fen step = kDefaultAmountStep;  // kAmount: one of kAmountSteps
  bool whole_years = false;       // kMonths: whole years only
};

struct SolvedPart {
  Part part;                        // the part with its unknown set
  Rate rate;                        // its rate in period 1
  Fen payment = 0;                  // its first payment
  std::optional<Fen> next_payment;  // kAmount: the first payment of one step more; nullopt at the
                                    // largest amount solved
};

// Why a part could not be solved, with the values a message needs.
struct SolveFailure {
  enum class Kind {
    kNoRate,       // the table has no rate in force on `start` for a term of `months`
    kRateOverCap,  // the rate for `months` on `start` is `rate`, above 100 %
    kNoTermFits,   // no term (whole years when `whole_years`) has a first payment within `budget`
  };
  Kind kind = Kind::kNoRate;
  Date start;
  int months = 0;
  Rate rate;
  Fen budget = 0;
  bool whole_years = false;
};

// The rate a solver reads for a part priced by `model` over `months` from `start` (FirstRate), or
// why there is none to solve with (kNoRate, kRateOverCap).
std::variant<Rate, SolveFailure> RateToSolve(const RateModel& model, int months, Date start,
                                             const RateTable& rates);

// The part solved for `unknown` within `budget`. Every term's rate is read before a term is
// searched, so a term without a published rate fails the question rather than being skipped.
// An amount of 0 is an answer (no step fits), which a plan's part cannot hold.
std::variant<SolvedPart, SolveFailure> SolvePart(const Part& part, Date start, Fen budget,
                                                 Unknown unknown, const RateTable& rates,
                                                 SolveSettings settings = {});

}  // namespace gjj::plan

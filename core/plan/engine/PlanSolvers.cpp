#include "gjj/plan/PlanSolvers.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ExactPayment.h"
#include "PartRates.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj::plan {

namespace {

void CheckTerm(int months) {
  if (months < 1 || months > rules::kMaxMonths)
    throw std::invalid_argument("solver: months out of range");
}

void CheckRate(Rate annual) {
  if (annual.e4 < 0 || annual.e4 > rules::kMaxRateE4)
    throw std::invalid_argument("solver: rate out of range");
}

// The largest k in [lo, hi] with fits(k), given fits(lo) and !fits(hi + 1) (or hi the top).
// Every answer is bracketed by two exact evaluations: fits(k) and, below the top, !fits(k + 1).
template <class Fits>
std::int64_t LargestFitting(std::int64_t lo, std::int64_t hi, const Fits& fits) {
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace

Fen FirstPayment(Fen amount, int months, Method method, Rate annual) {
  if (amount < 0) throw std::invalid_argument("solver: negative amount");
  CheckTerm(months);
  if (annual.e4 < 0) throw std::invalid_argument("solver: negative rate");
  // Period 1 as the engine pays it: the month's interest, then all of the balance when it is
  // the last period, else the level's principal and never more than the balance.
  const Fen interest = MonthInterest(amount, annual);
  if (months == 1) return interest + amount;
  const Fen principal = method == Method::Installment
                            ? InstallmentPayment(amount, months, annual) - interest
                            : RoundHalfAwayFromZero<Fen>(amount, months);
  return interest + std::min(principal, amount);
}

std::optional<Rate> FirstRate(const RateModel& model, int months, Date start,
                              const RateTable& rates) {
  CheckTerm(months);
  if (const auto series = ModelSeries(model, months); series && !rates.InForce(*series, start))
    return std::nullopt;
  // The engine's own settings of a one-part plan, so the rate is the one its period 1 reads.
  Plan plan;
  plan.start = start;
  plan.parts.push_back(Part{PartKind::Commercial, 1, months, Method::Installment, model});
  return PartRateSteps(plan, 0, rates, start).front().rate;
}

Fen SolveAmount(Fen budget, int months, Method method, Rate annual, Fen step) {
  if (std::find(std::begin(kAmountSteps), std::end(kAmountSteps), step) == std::end(kAmountSteps))
    throw std::invalid_argument("solver: amount step not offered");
  CheckTerm(months);
  CheckRate(annual);
  if (budget < 0) return 0;
  const std::int64_t top = kMaxSolvedAmount / step;
  // The payment rises with the amount (interest and level both round a product that grows with
  // it), so fits is monotone and a binary search on the multiples of the step is exact.
  const auto fits = [&](std::int64_t k) {
    return FirstPayment(k * step, months, method, annual) <= budget;
  };
  if (fits(top)) return top * step;
  // The payment is close to proportional to the amount: an estimate from the largest amount
  // puts the search within a few steps of the answer, then the bracket grows until both of its
  // ends are proven and the search closes it.
  const Fen top_payment = FirstPayment(top * step, months, method, annual);
  const auto estimate = static_cast<std::int64_t>(static_cast<long double>(budget) /
                                                  static_cast<long double>(top_payment) *
                                                  static_cast<long double>(top));
  std::int64_t lo = std::clamp<std::int64_t>(estimate, 0, top - 1);
  std::int64_t hi = lo + 1;  // the first k known (or taken) not to fit
  for (std::int64_t width = 1; lo > 0 && !fits(lo); width *= 2) {
    hi = lo;
    lo = std::max<std::int64_t>(lo - width, 0);
  }
  for (std::int64_t width = 1; hi < top && fits(hi); width *= 2) {
    lo = hi;
    hi = std::min(hi + width, top);
  }
  return LargestFitting(lo, hi - 1, fits) * step;
}

std::optional<SolvedTerm> SolveMonths(Fen amount, Fen budget, Method method,
                                      const std::function<Rate(int months)>& rate_for,
                                      bool whole_years) {
  if (amount < 0) throw std::invalid_argument("solver: negative amount");
  const int unit = whole_years ? 12 : 1;
  const int count = rules::kMaxMonths / unit;
  std::vector<Rate> rates(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    rates[static_cast<std::size_t>(j)] = rate_for((j + 1) * unit);
    CheckRate(rates[static_cast<std::size_t>(j)]);
  }
  const auto payment = [&](int j) {
    return FirstPayment(amount, (j + 1) * unit, method, rates[static_cast<std::size_t>(j)]);
  };
  // At one rate the payment falls (or stays) as the term grows, so within each stretch of equal
  // rate the last term decides whether any fits and a search finds the first that does. Across
  // stretches nothing is assumed: they are tried in order of term.
  for (int first = 0; first < count;) {
    int last = first;
    while (last + 1 < count &&
           rates[static_cast<std::size_t>(last + 1)] == rates[static_cast<std::size_t>(first)])
      ++last;
    if (payment(last) <= budget) {
      int lo = first, hi = last;  // the first fitting index is in [lo, hi]; hi fits
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (payment(mid) <= budget)
          hi = mid;
        else
          lo = mid + 1;
      }
      return SolvedTerm{(lo + 1) * unit, payment(lo)};
    }
    first = last + 1;
  }
  return std::nullopt;
}

std::optional<Rate> SolveRate(Fen amount, int months, Method method, Fen payment) {
  if (amount < 0) throw std::invalid_argument("solver: negative amount");
  CheckTerm(months);
  // The payment rises with the rate at a fixed amount and term: a binary search on e4 is exact.
  const auto fits = [&](std::int64_t e4) {
    return FirstPayment(amount, months, method, Rate{e4}) <= payment;
  };
  if (!fits(0)) return std::nullopt;
  return Rate{LargestFitting(0, rules::kMaxRateE4, fits)};
}

std::variant<Rate, SolveFailure> RateToSolve(const RateModel& model, int months, Date start,
                                             const RateTable& rates) {
  SolveFailure failure;
  failure.start = start;
  failure.months = months;
  const auto rate = FirstRate(model, months, start, rates);
  if (!rate) return failure;  // kNoRate
  if (rate->e4 > rules::kMaxRateE4) {
    failure.kind = SolveFailure::Kind::kRateOverCap;
    failure.rate = *rate;
    return failure;
  }
  return *rate;
}

std::variant<SolvedPart, SolveFailure> SolvePart(const Part& part, Date start, Fen budget,
                                                 Unknown unknown, const RateTable& rates,
                                                 SolveSettings settings) {
  const auto rate_for = [&](int months) { return RateToSolve(part.rate, months, start, rates); };
  SolvedPart solved;
  solved.part = part;
  if (unknown == Unknown::kAmount) {
    auto rate = rate_for(part.months);
    if (auto* failure = std::get_if<SolveFailure>(&rate)) return *failure;
    solved.rate = std::get<Rate>(rate);
    solved.part.amount = SolveAmount(budget, part.months, part.method, solved.rate, settings.step);
    solved.payment = FirstPayment(solved.part.amount, part.months, part.method, solved.rate);
    if (solved.part.amount + settings.step <= kMaxSolvedAmount)
      solved.next_payment =
          FirstPayment(solved.part.amount + settings.step, part.months, part.method, solved.rate);
    return solved;
  }
  const int unit = settings.whole_years ? 12 : 1;
  std::vector<Rate> term_rates(rules::kMaxMonths + 1);
  for (int months = unit; months <= rules::kMaxMonths; months += unit) {
    auto rate = rate_for(months);
    if (auto* failure = std::get_if<SolveFailure>(&rate)) return *failure;
    term_rates[static_cast<std::size_t>(months)] = std::get<Rate>(rate);
  }
  const auto term = SolveMonths(
      part.amount, budget, part.method,
      [&](int months) { return term_rates[static_cast<std::size_t>(months)]; },
      settings.whole_years);
  if (!term) {
    SolveFailure failure;
    failure.kind = SolveFailure::Kind::kNoTermFits;
    failure.start = start;
    failure.budget = budget;
    failure.whole_years = settings.whole_years;
    return failure;
  }
  solved.part.months = term->months;
  solved.rate = term_rates[static_cast<std::size_t>(term->months)];
  solved.payment = term->payment;
  return solved;
}

}  // namespace gjj::plan

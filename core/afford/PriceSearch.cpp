#include "AffordParts.h"

namespace gjj::afford::detail {
namespace {

// The largest grid price in [lo, hi] passing `pass`, where pass holds on a prefix of the range;
// nullopt when it fails at lo.
template <typename Pass>
std::optional<Fen> LastOfPrefix(Fen lo, Fen hi, const Pass& pass) {
  if (lo > hi || !pass(lo)) return std::nullopt;
  while (lo < hi) {
    const Fen mid = lo + ((hi - lo) / kPriceStep + 1) / 2 * kPriceStep;
    if (pass(mid))
      lo = mid;
    else
      hi = mid - kPriceStep;
  }
  return lo;
}

Fen GridDown(Fen x) {
  return x / kPriceStep * kPriceStep;
}
Fen GridUp(Fen x) {
  return (x + kPriceStep - 1) / kPriceStep * kPriceStep;
}

}  // namespace

// The largest price, a multiple of 1,000 yuan, that passes every check.
//
// Passing is not monotone in the price: the provident part is min(quota, loans) and the quota's
// price limit is floored to the table's unit, so when the unit is coarser than 1,000 yuan the
// quota jumps up at some prices, moving money from the commercial part to the cheaper provident
// one (the payment falls) and changing which down-payment floor applies. Between two jumps,
// though, the quota Q is constant, and within such a segment the loans fall into at most three
// stretches with a fixed make-up: no loan (loans = 0), provident only (loans <= Q) and combined
// (loans > Q). Inside one stretch every check is monotone: the loans and the deed tax only grow
// with the price, the first payment of each part only grows with its amount, the floor is fixed
// and the cash left after the tax only shrinks. So each stretch passes on a prefix, and its best
// price is found by a binary search after one test at its lower end.
//
// The search walks these stretches from the top down and stops at the first that passes. It
// starts from a bound no passing price can exceed, the least of:
//   - kMaxPrice (binds as `max_price`);
//   - the deed tax alone exceeding the cash;
//   - the cheapest down-payment floor exceeding the cash (loans need cash >= price × floor);
//   - the bank test on a relaxed make-up: with the quota taken as the unfloored
//     min(other limits, price × (1 − floor)), at least the real one, and the commercial rate not
//     below the provident one, moving money to the provident part cannot raise the payment by
//     more than the roundings (a few fen), so the relaxed payment is a lower bound of the real
//     one; its two parts only grow with the price, so the bound is one binary search. With the
//     provident rate above the commercial one the relaxed make-up is all commercial at the lower
//     of the two rates.
// The relaxed quota is within one unit of the real one, so the walk from the bound down to the
// answer crosses few segments; the benchmark keeps this under its limit.
std::optional<Fen> LargestPrice(const Context& ctx) {
  const Household& h = ctx.household;
  const Fen budget = std::min(ctx.dti_cap, ctx.debt_cap - h.debts);
  Fen bound = kMaxPrice;
  if (ctx.tax_rate && *ctx.tax_rate > 0)
    bound = std::min<Fen>(bound, static_cast<Fen>(Int128{h.cash + 1} * kRatioOne / *ctx.tax_rate));
  const bool quota_none = !ctx.QuotaAt(kMaxPrice) || *ctx.QuotaAt(kMaxPrice) == 0;
  const Ratio floor_min =
      quota_none ? ctx.dp_commercial : std::min(ctx.dp_provident, ctx.dp_commercial);
  if (floor_min > 0)
    bound = std::min<Fen>(
        bound, std::max<Fen>(h.cash, static_cast<Fen>(Int128{h.cash} * kRatioOne / floor_min)));
  {
    constexpr Fen kRoundingSlack = 8;  // fen: the roundings of two first payments, with room
    const bool provident_cheaper = ctx.checked.commercial_rate >= ctx.checked.provident_rate;
    const plan::Rate low = std::min(ctx.checked.commercial_rate, ctx.checked.provident_rate);
    const auto relaxed_ok = [&](Fen price) {
      const Fen loans = ctx.Loans(price);
      if (loans == 0) return true;
      if (budget + kRoundingSlack < 0) return false;
      Fen provident = 0;
      if (provident_cheaper && !quota_none) {
        provident = loans;
        if (ctx.dp_provident_known)
          provident = std::min(provident, PriceLimit(price, ctx.dp_provident));
        if (ctx.other_lowest) provident = std::min(provident, *ctx.other_lowest);
      }
      const Fen commercial = loans - provident;
      Fen pay = 0;
      if (provident > 0)
        pay +=
            plan::FirstPayment(provident, ctx.checked.months, h.method, ctx.checked.provident_rate);
      if (commercial > 0)
        pay += plan::FirstPayment(commercial, ctx.checked.months, h.method,
                                  provident_cheaper ? ctx.checked.commercial_rate : low);
      return pay <= budget + kRoundingSlack;
    };
    const auto top = LastOfPrefix(kPriceStep, GridDown(bound), relaxed_ok);
    if (!top) return std::nullopt;
    bound = *top;
  }
  Fen hi = GridDown(bound);
  while (hi >= kPriceStep) {
    // The segment of constant quota holding hi: from the lowest price whose price limit reaches Q.
    const Fen quota = ctx.QuotaAt(hi).value_or(0);
    Fen lo = kPriceStep;
    if (quota > 0 && ctx.dp_provident_known && ctx.dp_provident < kRatioOne)
      lo = std::max(
          lo,
          GridUp(static_cast<Fen>((Int128{quota} * kRatioOne + (kRatioOne - ctx.dp_provident) - 1) /
                                  (kRatioOne - ctx.dp_provident))));
    lo = std::min(lo, hi);
    // Stretches by make-up: the last price with no loan, the last with loans <= quota.
    const auto loans = [&](Fen p) { return ctx.Loans(p); };
    const auto last_with = [&](auto&& within) -> Fen {  // lo - step when none
      const auto last = LastOfPrefix(lo, hi, within);
      return last ? *last : lo - kPriceStep;
    };
    const Fen no_loan_end = last_with([&](Fen p) { return loans(p) == 0; });
    const Fen provident_end = last_with([&](Fen p) { return loans(p) <= quota; });
    const Fen ends[] = {hi, provident_end, no_loan_end, lo - kPriceStep};
    for (int k = 0; k < 3; ++k) {
      const Fen top = ends[k];
      const Fen bottom = std::max(lo, ends[k + 1] + kPriceStep);
      if (top < bottom) continue;
      if (const auto best = LastOfPrefix(bottom, top, [&](Fen p) { return ctx.Check(p).Passes(); }))
        return best;
    }
    hi = lo - kPriceStep;
  }
  return std::nullopt;
}

}  // namespace gjj::afford::detail

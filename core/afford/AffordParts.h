// The pieces of the answer its computation shares: exact arithmetic on money and ratios, the
// limits of the quota, the context a price search repeats and the search itself. Private to
// gjj::afford.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "gjj/afford/Afford.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/plan/PlanText.h"

namespace gjj::afford::detail {

__extension__ using Int128 = __int128;

// Limits are kept below this, so no household's figures overflow (far beyond any real loan).
// A monthly capacity beyond any payment the amount solver could meet.
inline constexpr Fen kMaxSolvedBudget = plan::kMaxSolvedAmount;
inline constexpr Fen kLimitMax = Fen{10'000'000'000'000'000};
inline Fen Clamped(Int128 v) {
  return static_cast<Fen>(std::min<Int128>(v, kLimitMax));
}

// x × r / 10^6 floored (x, r >= 0).
inline Fen FloorTimes(Fen x, Ratio r) {
  return static_cast<Fen>(Int128{x} * r / kRatioOne);
}

// The members a household's kind and home pick.
inline std::optional<MoneyValue> RuleValues::*CapMember(bool family, plan::Home home) {
  const bool first = home == plan::Home::First;
  return family ? (first ? &RuleValues::cap_family_first : &RuleValues::cap_family_second)
                : (first ? &RuleValues::cap_single_first : &RuleValues::cap_single_second);
}
inline std::optional<RatioValue> RuleValues::*DpProvidentMember(plan::Home home) {
  return home == plan::Home::First ? &RuleValues::dp_provident_first
                                   : &RuleValues::dp_provident_second;
}
inline std::optional<RatioValue> RuleValues::*DpCommercialMember(plan::Home home) {
  return home == plan::Home::First ? &RuleValues::dp_commercial_first
                                   : &RuleValues::dp_commercial_second;
}

// The price limit: price × (1 − the provident down-payment floor), floored to the fen.
inline Fen PriceLimit(Fen price, Ratio dp_provident) {
  return FloorTimes(price, std::max<Ratio>(0, kRatioOne - dp_provident));
}

inline Fen Floored(Fen value, Fen unit) {
  return value / unit * unit;
}

// The whole years of contributions a cap per year counts (AffordLimits.cpp).
int CountedYears(const Household& household, YearsCount count);
// The limits that do not depend on the price (AffordLimits.cpp).
Limit CapLimit(const Household& household, const Rules& rules);
Limit CapacityLimit(const Household& household, const Rules& rules, const Checked& checked);
Limit BalanceLimit(const Household& household, const Rules& rules);

// The parts of the computation a price search repeats, prepared once.
struct Context {
  const Household& household;
  const Rules& rules;
  const Checked& checked;
  Quota base_quota{};                 // without a price
  std::optional<Fen> other_lowest{};  // the lowest known limit other than the price limit
  Fen unit = 0;
  std::optional<Ratio> dp_provident_known{};  // nullopt: no price limit, floor taken as 0
  Ratio dp_provident = 0;
  Ratio dp_commercial = 0;
  std::optional<Ratio> tax_rate{};  // nullopt: deed tax unknown
  Fen income = 0;
  Fen dti_cap = 0;
  Fen debt_cap = 0;

  std::optional<Fen> QuotaAt(Fen price) const {
    std::optional<Fen> lowest = other_lowest;
    if (dp_provident_known) {
      const Fen l2 = PriceLimit(price, dp_provident);
      lowest = lowest ? std::min(*lowest, l2) : l2;
    }
    if (!lowest) return std::nullopt;
    return Floored(*lowest, unit);
  }

  Fen DeedTax(Fen price) const {
    if (!tax_rate) return 0;
    // Halves up: floor((2 × price × rate + 10^6) / (2 × 10^6)).
    return static_cast<Fen>((Int128{2} * price * *tax_rate + kRatioOne) / (2 * kRatioOne));
  }

  // The loans of a price: the price less the down payment, which is the cash left after the deed
  // tax, at least 0 and at most the price (a price whose tax exceeds the cash fails `cash`).
  Fen Loans(Fen price) const {
    return price - std::clamp<Fen>(household.cash - DeedTax(price), 0, price);
  }

  void Test(BankTest& bank) const {
    bank.income = income;
    bank.dti_cap = dti_cap;
    bank.debt_cap = debt_cap;
    bank.tested = bank.provident > 0 || bank.commercial > 0;
    bank.provident_payment = bank.provident > 0
                                 ? plan::FirstPayment(bank.provident, checked.months,
                                                      household.method, checked.provident_rate)
                                 : 0;
    bank.commercial_payment = bank.commercial > 0
                                  ? plan::FirstPayment(bank.commercial, checked.months,
                                                       household.method, checked.commercial_rate)
                                  : 0;
    const Fen total = bank.provident_payment + bank.commercial_payment;
    bank.dti_ok = !bank.tested || total <= dti_cap;
    bank.debt_ok = !bank.tested || total + household.debts <= debt_cap;
  }

  PriceCheck Check(Fen price) const {
    PriceCheck c;
    c.price = price;
    if (tax_rate) c.deed_tax = DeedTax(price);
    const Fen tax = c.deed_tax.value_or(0);
    c.loans = Loans(price);
    c.quota = QuotaAt(price);
    c.provident = std::min(c.quota.value_or(0), c.loans);
    c.commercial = c.loans - c.provident;
    c.down_payment = price - c.loans;
    c.floor = c.provident > 0 && c.commercial > 0 ? std::max(dp_provident, dp_commercial)
              : c.provident > 0                   ? dp_provident
              : c.commercial > 0                  ? dp_commercial
                                                  : 0;
    c.cash_ok =
        household.cash >= tax && Int128{c.down_payment} * kRatioOne >= Int128{price} * c.floor;
    c.bank.provident = c.provident;
    c.bank.commercial = c.commercial;
    Test(c.bank);
    return c;
  }
};

// The largest price, a multiple of 1,000 yuan, that passes every check (PriceSearch.cpp).
std::optional<Fen> LargestPrice(const Context& ctx);

}  // namespace gjj::afford::detail

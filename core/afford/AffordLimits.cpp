/*
 * Computes the loan quota as the lowest of up to four limits: the city cap with claimed bonuses
 * and a per-year cap, the price less the provident down-payment floor, the repayment capacity, and
 * the account balances times a multiple and a contribution coefficient. Each builder returns a
 * Limit that records the rule paths it read, the paths still to enter and a basis for wording, and
 * a limit with missing inputs carries no value. ComputeQuota takes the minimum of the known values
 * and marks the quota incomplete when any limit is unknown. It flags every limit equal to that
 * minimum as binding, then floors the result to the rule's unit.
 */
#include "AffordParts.h"

namespace gjj::afford {
namespace detail {

namespace {

// Keys a bonus in the household's set by prefixing its tag; the same key names a bonus value still
// to enter in limit.missing.
std::string BonusPath(std::string_view tag) {
  return std::string(kBonusPathPrefix) + std::string(tag);
}

// The rule's own value of a bonus, of the kind it gives (a percent or an amount).
std::optional<std::int64_t> OwnValue(const Bonus& bonus, bool family) {
  if (!bonus.by_amount) return bonus.percent;
  return family ? bonus.amount_family : bonus.amount_single;
}

// A claimed bonus's value: the household's `set` over the rule's.
std::optional<std::int64_t> BonusValue(const Household& household, const Bonus& bonus,
                                       Stacking stacking, bool family) {
  // A set entry is read by BonusFromText for the stacking in force, whatever kind the rule's own
  // value is. Without one, a rule value of the other kind counts as unknown rather than being
  // converted.
  if (const auto it = household.set.find(BonusPath(bonus.tag)); it != household.set.end())
    return BonusFromText(it->second, stacking, family);
  if (bonus.by_amount != (stacking == Stacking::kAmount)) return std::nullopt;
  return OwnValue(bonus, family);
}

// The cap with the claimed bonuses (nullopt: unknown, the paths to enter added to `limit`).
std::optional<Fen> CapWithBonuses(const Household& household, std::optional<Fen> cap,
                                  const std::vector<const Bonus*>& claimed, bool family,
                                  const Rules& rules, Limit& limit, CapBasis& basis) {
  // With no claimed bonus the cap passes through unchanged, an unknown cap included, and no
  // stacking or ceiling path is recorded.
  if (claimed.empty()) return cap;
  limit.paths.push_back("bonuses");
  limit.paths.push_back(PathOf(&RuleValues::stacking));
  const auto stacking = rules.values().stacking;
  if (!stacking) {
    limit.missing.push_back(PathOf(&RuleValues::stacking));
    // Whichever stacking is entered, the additive one also needs its ceiling.
    if (!rules.values().ceiling) limit.missing.push_back(PathOf(&RuleValues::ceiling));
  }
  // Each claimed bonus's value for the stacking in force: a percent (millionths) or an amount
  // (fen); unknown when null or of the other kind.
  std::vector<std::int64_t> values;
  for (const Bonus* b : claimed) {
    std::optional<std::int64_t> value =
        stacking ? BonusValue(household, *b, *stacking, family) : std::nullopt;
    // With the stacking unknown no value can be read, so a bonus is listed as missing only when
    // neither the set nor the rule holds any value for it. This lists every path still to enter in
    // one pass.
    if (stacking && !value) limit.missing.push_back(BonusPath(b->tag));
    if (!stacking && !household.set.contains(BonusPath(b->tag)) && !OwnValue(*b, family))
      limit.missing.push_back(BonusPath(b->tag));
    values.push_back(value.value_or(0));
  }
  // Any missing path ends here, including the cap path that CapLimit records first when the cap is
  // unknown, so *cap below is always known.
  if (!stacking || !limit.missing.empty()) return std::nullopt;
  if (*stacking == Stacking::kAmount) {
    Int128 sum = 0;
    for (const std::int64_t a : values) sum += a;
    // The ceiling of amount bonuses, when the rule gives one: the largest total bonus.
    limit.paths.push_back(PathOf(&RuleValues::ceiling_amount));
    // The ceiling is optional for amounts, and without one the sum stands. Example: bonuses of
    // 100,000 and 50,000 yuan under a 120,000 yuan ceiling add 120,000 yuan to the cap.
    if (const auto& ceiling = rules.values().ceiling_amount)
      sum = std::min<Int128>(sum, ceiling->fen);
    basis.stacked = Stacking::kAmount;
    basis.amount = Clamped(sum);
    return Clamped(Int128{*cap} + sum);
  }
  if (*stacking == Stacking::kAdditive) {
    Ratio sum = 0;
    for (const Ratio p : values) sum += p;
    limit.paths.push_back(PathOf(&RuleValues::ceiling));
    const auto& ceiling = rules.values().ceiling;
    if (!ceiling) {
      limit.missing.push_back(PathOf(&RuleValues::ceiling));
      return std::nullopt;
    }
    // Example: bonuses of 200,000 and 100,000 millionths under a 250,000 ceiling give 250,000, so
    // a 600,000 yuan cap becomes 600,000 × 1,250,000 / 10^6 = 750,000 yuan.
    sum = std::min(sum, ceiling->ratio);
    basis.stacked = Stacking::kAdditive;
    basis.additive = sum;
    return Clamped(Int128{*cap} * (kRatioOne + sum) / kRatioOne);
  }
  // Multiplicative: the product of (1 + p) exactly, floored once at the end.
  Int128 numerator = *cap;
  Int128 denominator = 1;
  for (const Ratio p : values) {
    numerator *= kRatioOne + p;
    denominator *= kRatioOne;
    // Keep the terms small: reduce by the common power of ten when it would overflow.
    while (numerator > (Int128{1} << 100) && denominator > 1) {
      numerator /= 10;
      denominator /= 10;
    }
  }
  basis.stacked = Stacking::kMultiplicative;
  return Clamped(numerator / denominator);
}

}  // namespace

// Whole years are counted per borrower before they are combined, so two borrowers with 18 months
// each sum to 2 years, not 3. kMain takes the first borrower and kLonger the most years; both need
// at least one borrower.
int CountedYears(const Household& household, YearsCount count) {
  std::vector<int> years;
  for (const Borrower& b : household.borrowers) years.push_back(b.contribution_months / 12);
  switch (count) {
    case YearsCount::kMain:
      return years.front();
    case YearsCount::kLonger:
      return *std::max_element(years.begin(), years.end());
    case YearsCount::kSum:
      break;
  }
  int sum = 0;
  for (const int y : years) sum += y;
  return sum;
}

Limit CapLimit(const Household& household, const Rules& rules) {
  // Exactly two borrowers make a family, which picks both the cap member and the family amounts of
  // bonuses.
  const bool family = household.borrowers.size() == 2;
  const auto member = CapMember(family, household.home);
  const std::string path = PathOf(member);
  Limit limit{.kind = LimitKind::kCap, .paths = {path}};
  std::optional<Fen> cap;
  if (const auto& given = rules.values().*member) cap = given->fen;
  if (!cap) limit.missing.push_back(path);
  std::vector<const Bonus*> claimed;
  // Claimed bonuses follow the household's tag order and keep only bonuses the city rule offers
  // that apply at the start date and home. With no city rule, no bonus is claimed.
  if (rules.city() != nullptr)
    for (const std::string& tag : household.bonuses)
      for (const Bonus& b : rules.city()->bonuses)
        if (b.tag == tag && BonusApplies(b, household.start, household.home)) claimed.push_back(&b);
  // The basis is placed before CapWithBonuses so that it can record how the bonuses stacked.
  CapBasis& basis =
      limit.basis.emplace<CapBasis>(CapBasis{.family = family, .home = household.home});
  for (const Bonus* b : claimed) {
    basis.tags.push_back(b->tag);
    basis.captions.push_back(rules.table().CaptionOf(b->tag));
  }
  std::optional<Fen> value = CapWithBonuses(household, cap, claimed, family, rules, limit, basis);
  // A cap per whole year of contributions: L1 is the lower of it and the cap with bonuses.
  const RuleValues& values = rules.values();
  if (values.cap_per_year_amount) {
    limit.paths.push_back("cap_per_year");
    // Without the rule for counting years the per-year cap cannot be formed, so the limit returns
    // with no value even when the bonus cap is known.
    if (!values.cap_per_year_years) {
      limit.missing.push_back(PathOf(&RuleValues::cap_per_year_years));
      return limit;
    }
    basis.per_year = values.cap_per_year_amount->fen;
    basis.years = CountedYears(household, *values.cap_per_year_years);
    // Example: 100,000 yuan a year over 3 counted years caps L1 at 300,000 yuan. An unknown bonus
    // cap stays unknown.
    basis.per_year_cap = Clamped(Int128{*basis.per_year} * basis.years);
    if (value) value = std::min(*value, basis.per_year_cap);
  }
  limit.value = value;
  return limit;
}

Limit CapacityLimit(const Household& household, const Rules& rules, const Checked& checked) {
  const RuleValues& values = rules.values();
  Limit limit{.kind = LimitKind::kCapacity};
  for (const RuleMember member :
       {RuleMember(&RuleValues::capacity_basis), RuleMember(&RuleValues::capacity_ratio),
        RuleMember(&RuleValues::capacity_form)}) {
    limit.paths.push_back(PathOf(member));
    // Each of the three members is checked on its own, so every missing path is listed, not just
    // the first.
    if (!HasRuleValue(values, *FindRulePath(limit.paths.back())))
      limit.missing.push_back(limit.paths.back());
  }
  const auto& basis = values.capacity_basis;
  const auto& ratio = values.capacity_ratio;
  const auto& form = values.capacity_form;
  if (!basis || !ratio || !form) return limit;
  const bool income = *basis == CapacityBasis::kIncome;
  Fen sum = 0;
  for (const Borrower& b : household.borrowers) sum += income ? b.income : b.base;
  // The budget is floored at 0 when debts exceed the share of the sum, and it is held to what the
  // solver can meet. Example: incomes of 20,000 and 10,000 yuan at a ratio of 0.5 give 15,000
  // yuan; less 3,000 yuan of debts this leaves 12,000 yuan a month.
  const Fen monthly =
      std::min(kMaxSolvedBudget, std::max<Fen>(0, FloorTimes(sum, ratio->ratio) - household.debts));
  limit.basis = CapacityWorking{.basis = *basis,
                                .sum = sum,
                                .ratio = ratio->text,
                                .debts = household.debts,
                                .monthly = monthly,
                                .form = *form,
                                .months = checked.months,
                                .rate = checked.provident_rate};
  // The linear form multiplies the monthly budget by the term. The other form asks the solver for
  // the principal that the budget repays at the provident rate with the household's method.
  if (*form == CapacityForm::kLinear)
    limit.value = Clamped(Int128{monthly} * checked.months);
  else
    limit.value =
        plan::SolveAmount(monthly, checked.months, household.method, checked.provident_rate);
  return limit;
}

Limit BalanceLimit(const Household& household, const Rules& rules) {
  Limit limit{.kind = LimitKind::kBalance,
              .paths = {PathOf(&RuleValues::multiple), "coefficients"}};
  const auto& multiple = rules.values().multiple;
  const auto& coefficients = rules.Coefficients();
  if (!multiple) limit.missing.push_back(PathOf(&RuleValues::multiple));
  if (!coefficients) limit.missing.push_back("coefficients");
  if (!multiple || !coefficients) return limit;
  Int128 sum = 0;  // in fen × 10^12
  std::vector<BalanceTerm> terms;
  for (const Borrower& b : household.borrowers) {
    Ratio c = 0;  // below the first entry
    // The table is read in order, and the last entry whose month threshold the borrower reaches
    // wins; with ascending thresholds this is the highest one reached.
    for (const auto& [from, coefficient] : *coefficients)
      if (b.contribution_months >= from) c = coefficient;
    // Both the multiple and the coefficient are in millionths, hence the division by 10^12 below.
    // Example: a 5,000,000 fen balance × 15,000,000 × 1,000,000 / 10^12 = 75,000,000 fen.
    sum += Int128{b.balance} * multiple->ratio * c;
    terms.push_back({b.balance, multiple->text, c});
  }
  limit.value = Clamped(sum / (Int128{kRatioOne} * kRatioOne));
  limit.basis = std::move(terms);
  return limit;
}

}  // namespace detail

using namespace detail;

Quota ComputeQuota(const Household& household, const Rules& rules, const Checked& checked,
                   std::optional<Fen> price) {
  Quota quota;
  quota.unit = rules.values().unit ? rules.values().unit->fen : 1;  // the national block gives it
  quota.limits.push_back(CapLimit(household, rules));
  // The price limit exists only when a price is given, and an unknown down-payment floor leaves it
  // without a value.
  if (price) {
    const auto member = DpProvidentMember(household.home);
    const std::string path = PathOf(member);
    Limit limit{.kind = LimitKind::kPrice, .paths = {path}};
    if (const auto& dp = rules.values().*member) {
      limit.value = PriceLimit(*price, dp->ratio);
      limit.basis = PriceBasis{*price, *dp};
    } else {
      limit.missing.push_back(path);
    }
    quota.limits.push_back(std::move(limit));
  }
  quota.limits.push_back(CapacityLimit(household, rules, checked));
  quota.limits.push_back(BalanceLimit(household, rules));
  // The quota is the lowest known limit. Any unknown limit marks it incomplete, since that limit
  // might be lower.
  for (const Limit& l : quota.limits) {
    if (!l.value) {
      quota.incomplete = true;
      continue;
    }
    if (!quota.amount || *l.value < *quota.amount) quota.amount = l.value;
  }
  // Binding is judged against the minimum before it is floored, and every limit tied at that
  // minimum binds.
  for (Limit& l : quota.limits) l.binding = l.value && l.value == quota.amount;
  // Example: a minimum of 72,345,678 fen with a 100,000 fen unit floors to 72,300,000 fen.
  if (quota.amount) quota.amount = Floored(*quota.amount, quota.unit);
  return quota;
}

}  // namespace gjj::afford

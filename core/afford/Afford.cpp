#include "gjj/afford/Afford.h"

#include "AffordParts.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj::afford {

using namespace detail;

std::variant<Answer, AffordError> Afford(const Household& household, const QuotaTable& table,
                                         const plan::RateTable& rates) {
  auto checked_or = CheckAgainstTable(household, table, rates);
  if (auto* error = std::get_if<AffordError>(&checked_or)) return *error;
  const Checked& checked = std::get<Checked>(checked_or);
  const Rules rules(table, checked.rule, household);

  Answer answer;
  answer.rule = checked.rule;
  answer.ended_rule = checked.ended;
  answer.term_limit = checked.term_limit;
  answer.months = checked.months;
  answer.term_borrower = checked.term_borrower;
  answer.retirement_months = checked.retirement_months;
  answer.age_months = checked.age_months;
  answer.maturity_age = checked.maturity_age;
  answer.maturity_months = checked.maturity_months;
  answer.provident_rate = checked.provident_rate;
  answer.commercial_rate = checked.commercial_rate;

  Context ctx{.household = household, .rules = rules, .checked = checked};
  ctx.base_quota = ComputeQuota(household, rules, checked, std::nullopt);
  for (const Limit& l : ctx.base_quota.limits)
    if (l.value && (!ctx.other_lowest || *l.value < *ctx.other_lowest)) ctx.other_lowest = l.value;
  ctx.unit = ctx.base_quota.unit;
  if (const auto& dp = rules.values().*DpProvidentMember(household.home))
    ctx.dp_provident_known = dp->ratio;
  ctx.dp_provident = ctx.dp_provident_known.value_or(0);
  // The national block gives the commercial floors, the payment ratios (the reader requires them).
  const auto ratio = [](const std::optional<RatioValue>& v) { return v ? v->ratio : 0; };
  ctx.dp_commercial = ratio(rules.values().*DpCommercialMember(household.home));
  for (const Borrower& b : household.borrowers) ctx.income += b.income;
  ctx.dti_cap = FloorTimes(ctx.income, ratio(rules.values().dti));
  ctx.debt_cap = FloorTimes(ctx.income, ratio(rules.values().debt_ratio));
  if (household.area && rules.DeedTax()) {
    // The group with the latest effective date on or before the start; undated bands count as
    // in force from the beginning.
    std::optional<Date> group;
    bool any = false;
    for (const DeedTaxBand& b : *rules.DeedTax())
      if (!b.effective || *b.effective <= household.start) {
        if (b.effective && (!group || *b.effective > *group)) group = b.effective;
        any = true;
      }
    const DeedTaxBand* best = nullptr;
    if (any)
      for (const DeedTaxBand& b : *rules.DeedTax()) {
        if (b.effective != group || b.home != household.home) continue;
        if (b.max_area && *b.max_area < *household.area) continue;
        if (best == nullptr || (b.max_area && (!best->max_area || *b.max_area < *best->max_area)))
          best = &b;
      }
    if (best != nullptr) ctx.tax_rate = best->rate;
  }

  // One quota under the whole answer: without a price the limits that need none (the search
  // below works with each candidate's own price limit and reports its provident part inside the
  // price), with a price the quota with its price limit.
  answer.quota =
      household.price ? ComputeQuota(household, rules, checked, household.price) : ctx.base_quota;
  // The bank test beside the quota: the largest commercial loan that fits with it.
  answer.bank.provident = answer.quota.amount.value_or(0);
  ctx.Test(answer.bank);
  const Fen budget = std::min(ctx.dti_cap - answer.bank.provident_payment,
                              ctx.debt_cap - household.debts - answer.bank.provident_payment);
  answer.largest_commercial =
      budget > 0
          ? plan::SolveAmount(budget, checked.months, household.method, checked.commercial_rate)
          : 0;
  answer.bank.commercial = answer.largest_commercial;
  ctx.Test(answer.bank);

  // An unknown limit may lower the provident part: the price is as incomplete as the quota.
  answer.price_incomplete = !ctx.tax_rate || !ctx.dp_provident_known || ctx.base_quota.incomplete;
  if (household.price) {
    answer.price = ctx.Check(*household.price);
    return answer;
  }
  const auto best = LargestPrice(ctx);
  if (!best) return AffordError{.rule = Rule::kNoPassingPrice, .path = DocPath{{"cash"}}};
  answer.price_searched = true;
  answer.price = ctx.Check(*best);
  if (*best + kPriceStep > kMaxPrice) {
    answer.binds.push_back(Bind::kMaxPrice);
  } else {
    const PriceCheck next = ctx.Check(*best + kPriceStep);
    if (!next.cash_ok) answer.binds.push_back(Bind::kCash);
    if (!next.bank.dti_ok) answer.binds.push_back(Bind::kDti);
    if (!next.bank.debt_ok) answer.binds.push_back(Bind::kDebtRatio);
  }
  return answer;
}

namespace {

// The borrowers' provident-fund accounts as the household gives them: each one's balance on the
// payout day and its deposit base. The household has no deposit shares, so they stay 0 (no
// deposits) for the user to enter, as the deposit day does; a borrower without balance or base
// has no account to follow.
std::vector<plan::Account> AnswerAccounts(const Household& household) {
  std::vector<plan::Account> accounts;
  for (std::size_t i = 0; i < household.borrowers.size() && i < plan::rules::kMaxAccounts; ++i) {
    const Borrower& b = household.borrowers[i];
    if (b.balance == 0 && b.base == 0) continue;
    accounts.push_back(plan::Account{.who = i == 0 ? kMainBorrower : kCoBorrower,
                                     .on = household.start,
                                     .balance = b.balance,
                                     .base = b.base});
  }
  return accounts;
}

}  // namespace

plan::Plan AnswerPlan(const Household& household, const Answer& answer) {
  std::vector<plan::Part> parts;
  Fen provident = answer.quota.amount.value_or(0);
  Fen commercial = answer.largest_commercial;
  if (answer.price) {
    provident = answer.price->provident;
    commercial = answer.price->commercial;
  }
  if (provident > 0)
    parts.push_back(plan::Part{.kind = plan::PartKind::Provident,
                               .amount = provident,
                               .months = answer.months,
                               .method = household.method,
                               .rate = plan::ProvidentRate{household.provident}});
  if (commercial > 0)
    parts.push_back(
        plan::Part{.kind = plan::PartKind::Commercial,
                   .amount = commercial,
                   .months = answer.months,
                   .method = household.method,
                   .rate = household.commercial_fixed
                               ? plan::RateModel(plan::FixedRate{*household.commercial_fixed})
                               : plan::RateModel(household.commercial)});
  plan::Plan plan = plan::defaults::NewPlan(household.start, std::move(parts), "能贷多少");
  plan.accounts = AnswerAccounts(household);
  return plan;
}

}  // namespace gjj::afford

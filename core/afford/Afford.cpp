#include "gjj/afford/Afford.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/plan/PlanText.h"

namespace gjj::afford {
namespace {

__extension__ using Int128 = __int128;

// Limits are kept below this, so no household's figures overflow (far beyond any real loan).
// A monthly capacity beyond any payment the amount solver could meet.
constexpr Fen kMaxSolvedBudget = plan::kMaxSolvedAmount;
constexpr Fen kLimitMax = Fen{10'000'000'000'000'000};
Fen Clamped(Int128 v) {
  return static_cast<Fen>(std::min<Int128>(v, kLimitMax));
}

// x × r / 10^6 floored (x, r >= 0).
Fen FloorTimes(Fen x, Ratio r) {
  return static_cast<Fen>(Int128{x} * r / kRatioOne);
}

std::optional<Ratio> RatioOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return plan::ParseScaled(*text, kRatioDecimals);
}

const char* HomeKey(plan::Home home) {
  return home == plan::Home::First ? "first" : "second";
}

}  // namespace

int RetirementMonths(Category category, YearMonth birth) {
  struct Schedule {
    int base_years, first_year, step, most;
  };
  const Schedule s = category == Category::kMale          ? Schedule{60, 1965, 4, 36}
                     : category == Category::kFemaleCadre ? Schedule{55, 1970, 4, 36}
                                                          : Schedule{50, 1975, 2, 60};
  const int n = (birth.year - s.first_year) * 12 + (birth.month - 1);
  if (n < 0) return s.base_years * 12;
  return s.base_years * 12 + std::min(s.most, n / s.step + 1);
}

int AgeMonths(YearMonth birth, Date start) {
  return (static_cast<int>(start.year()) - birth.year) * 12 +
         (static_cast<int>(unsigned(start.month())) - birth.month);
}

Rules::Rules(const QuotaTable& table, const CityRule* city, const Household& household)
    : table_(table), city_(city), household_(household) {}

std::optional<std::string> Rules::Text(std::string_view path) const {
  const std::string key(path);
  if (const auto it = household_.set.find(key); it != household_.set.end()) return it->second;
  if (city_ != nullptr)
    if (const auto it = city_->block.values.find(key); it != city_->block.values.end())
      return it->second;
  if (const auto it = table_.national.values.find(key); it != table_.national.values.end())
    return it->second;
  return std::nullopt;
}
std::optional<Fen> Rules::Money(std::string_view path) const {
  const auto t = Text(path);
  if (!t) return std::nullopt;
  return plan::ParseScaled(*t, 2);
}
std::optional<Ratio> Rules::RatioAt(std::string_view path) const {
  return RatioOf(Text(path));
}
std::optional<int> Rules::Integer(std::string_view path) const {
  const auto t = Text(path);
  if (!t) return std::nullopt;
  return std::atoi(t->c_str());
}
std::string Rules::Origin(std::string_view path) const {
  const std::string key(path);
  if (household_.set.contains(key)) return "set";
  if (city_ != nullptr && city_->block.values.contains(key))
    return "城市规则 " + plan::DateText(city_->effective);
  if (table_.national.values.contains(key)) return "全国规则";
  return "未知";
}
const std::optional<std::vector<std::pair<int, Ratio>>>& Rules::Coefficients() const {
  if (city_ != nullptr && city_->block.coefficients) return city_->block.coefficients;
  return table_.national.coefficients;
}
const std::optional<std::vector<DeedTaxBand>>& Rules::DeedTax() const {
  if (city_ != nullptr && city_->block.deed_tax) return city_->block.deed_tax;
  return table_.national.deed_tax;
}
std::vector<Source> Rules::SourcesFor(const std::vector<std::string>& paths) const {
  std::vector<Source> out;
  const auto take = [&](const RuleBlock& block) {
    for (const Source& s : block.sources)
      for (const std::string& p : paths)
        if ((p == s.field || p.starts_with(s.field + ".")) &&
            std::none_of(out.begin(), out.end(),
                         [&](const Source& o) { return o.url == s.url && o.title == s.title; }))
          out.push_back(s);
  };
  if (city_ != nullptr) take(city_->block);
  take(table_.national);
  return out;
}

std::variant<Checked, Issue> CheckAgainstTable(const Household& household, const QuotaTable& table,
                                               const plan::RateTable& rates) {
  Checked checked;
  if (household.city) {
    const City* city = table.FindCity(*household.city);
    if (city == nullptr) return Issue{"city", "额度规则表中没有城市 “" + *household.city + "”"};
    for (const CityRule& rule : city->rules)
      if (rule.effective <= household.start) checked.rule = &rule;
    if (checked.rule == nullptr)
      return Issue{"city", "放款日 " + plan::DateText(household.start) + " 早于 “" +
                               *household.city + "” 的第一条规则（" +
                               plan::DateText(city->rules.front().effective) + "）"};
  }
  const Rules rules(table, checked.rule, household);
  const Borrower& main = household.borrowers.front();
  const int retirement = RetirementMonths(main.category, main.birth);
  const int age = AgeMonths(main.birth, household.start);
  const int maturity = *rules.Integer("maturity_after_retirement_years");
  checked.term_limit = std::min(*rules.Integer("max_months"), retirement + maturity * 12 - age);
  if (checked.term_limit < 1)
    return Issue{"borrowers[0].birth", "主借款人在放款日已超过退休年龄加 " +
                                           std::to_string(maturity) + " 年，不能再贷款"};
  for (std::size_t i = 0; i < household.bonuses.size(); ++i) {
    const std::string& tag = household.bonuses[i];
    const bool known = checked.rule != nullptr &&
                       std::any_of(checked.rule->bonuses.begin(), checked.rule->bonuses.end(),
                                   [&](const Bonus& b) { return b.tag == tag; });
    if (!known)
      return Issue{"bonuses[" + std::to_string(i) + "]",
                   "放款日适用的城市规则没有加成 “" + tag + "”"};
  }
  if (household.months && *household.months > checked.term_limit)
    return Issue{"loan.months", "期限 " + std::to_string(*household.months) + " 个月超过上限 " +
                                    std::to_string(checked.term_limit) + " 个月"};
  checked.months = household.months.value_or(checked.term_limit);
  const auto provident =
      rates.InForce(plan::ProvidentSeries(household.provident, checked.months), household.start);
  if (!provident)
    return Issue{"loan.provident",
                 "利率表在放款日 " + plan::DateText(household.start) + " 没有公积金贷款利率"};
  checked.provident_rate = *provident;
  const auto lpr = rates.InForce(plan::LprSeries(household.commercial.tenor), household.start);
  if (!lpr)
    return Issue{"loan.commercial.lpr",
                 "利率表在放款日 " + plan::DateText(household.start) + " 没有 LPR"};
  const std::int64_t e4 = lpr->e4 + household.commercial.spread_e4;
  if (e4 < 0) return Issue{"loan.commercial.spread_bp", "LPR 加点后的利率低于 0"};
  checked.commercial_rate = plan::Rate{e4};
  return checked;
}

namespace {

// The limits that do not depend on the price, and how to add the price limit.
struct LimitParts {
  Limit cap, capacity, balance;
};

Limit CapLimit(const Household& household, const Rules& rules) {
  const bool family = household.borrowers.size() == 2;
  const std::string path =
      std::string("cap.") + (family ? "family." : "single.") + HomeKey(household.home);
  Limit limit{.key = "cap", .name = "城市上限", .paths = {path}};
  const auto cap = rules.Money(path);
  if (!cap) limit.missing.push_back(path);
  std::vector<const Bonus*> claimed;
  if (rules.city() != nullptr)
    for (const std::string& tag : household.bonuses)
      for (const Bonus& b : rules.city()->bonuses)
        if (b.tag == tag) claimed.push_back(&b);
  limit.basis = std::string(family ? "两人" : "一人") + "缴存、" +
                (household.home == plan::Home::First ? "首套" : "二套") + "上限";
  if (claimed.empty()) {
    limit.value = cap;
    return limit;
  }
  limit.paths.push_back("bonuses");
  limit.paths.push_back("stacking");
  const auto stacking = rules.Text("stacking");
  if (!stacking) limit.missing.push_back("stacking");
  std::string tags;
  for (const Bonus* b : claimed) tags += (tags.empty() ? "" : "、") + b->tag;
  limit.basis += "，加成 " + tags;
  if (!stacking || !cap) return limit;
  if (*stacking == "amount") {
    Int128 sum = *cap;
    for (const Bonus* b : claimed) {
      const auto a = family ? b->amount_family : b->amount_single;
      if (!a) {
        limit.missing.push_back("bonuses");
        return limit;
      }
      sum += *a;
    }
    limit.basis += "（定额相加）";
    limit.value = Clamped(sum);
    return limit;
  }
  for (const Bonus* b : claimed)
    if (!b->percent) {
      limit.missing.push_back("bonuses");
      return limit;
    }
  if (*stacking == "additive") {
    Ratio sum = 0;
    for (const Bonus* b : claimed) sum += *b->percent;
    limit.paths.push_back("ceiling");
    const auto ceiling = rules.RatioAt("ceiling");
    if (!ceiling) {
      limit.missing.push_back("ceiling");
      return limit;
    }
    sum = std::min(sum, *ceiling);
    limit.basis += "（比例相加，共 +" + plan::FenText(sum / 100) + "%）";
    limit.value = Clamped(Int128{*cap} * (kRatioOne + sum) / kRatioOne);
    return limit;
  }
  // Multiplicative: the product of (1 + p) exactly, floored once at the end.
  Int128 numerator = *cap;
  Int128 denominator = 1;
  for (const Bonus* b : claimed) {
    numerator *= kRatioOne + *b->percent;
    denominator *= kRatioOne;
    // Keep the terms small: reduce by the common power of ten when it would overflow.
    while (numerator > (Int128{1} << 100) && denominator > 1) {
      numerator /= 10;
      denominator /= 10;
    }
  }
  limit.basis += "（比例相乘）";
  limit.value = Clamped(numerator / denominator);
  return limit;
}

Limit CapacityLimit(const Household& household, const Rules& rules, const Checked& checked) {
  Limit limit{.key = "capacity",
              .name = "还款能力",
              .paths = {"capacity.basis", "capacity.ratio", "capacity.form"}};
  const auto basis = rules.Text("capacity.basis");
  const auto ratio = rules.RatioAt("capacity.ratio");
  const auto form = rules.Text("capacity.form");
  for (const char* p : {"capacity.basis", "capacity.ratio", "capacity.form"})
    if (!rules.Text(p)) limit.missing.push_back(p);
  if (!basis || !ratio || !form) return limit;
  Fen sum = 0;
  for (const Borrower& b : household.borrowers) sum += *basis == "income" ? b.income : b.base;
  const Fen monthly =
      std::min(kMaxSolvedBudget, std::max<Fen>(0, FloorTimes(sum, *ratio) - household.debts));
  limit.basis = std::string(*basis == "income" ? "月收入" : "缴存基数") + "合计 " +
                plan::FenText(sum) + " × " + *rules.Text("capacity.ratio") + " − 其他月还款 " +
                plan::FenText(household.debts) + " = 每月 " + plan::FenText(monthly) + "，";
  if (*form == "linear") {
    limit.value = Clamped(Int128{monthly} * checked.months);
    limit.basis += "× " + std::to_string(checked.months) + " 个月";
  } else {
    limit.value =
        plan::SolveAmount(monthly, checked.months, household.method, checked.provident_rate);
    limit.basis += "按公积金利率 " + plan::RateText(checked.provident_rate) + "% 、" +
                   std::to_string(checked.months) + " 个月可贷的金额";
  }
  return limit;
}

Limit BalanceLimit(const Household& household, const Rules& rules) {
  Limit limit{.key = "balance", .name = "账户余额倍数", .paths = {"multiple", "coefficients"}};
  const auto multiple = rules.RatioAt("multiple");
  const auto& coefficients = rules.Coefficients();
  if (!multiple) limit.missing.push_back("multiple");
  if (!coefficients) limit.missing.push_back("coefficients");
  if (!multiple || !coefficients) return limit;
  Int128 sum = 0;  // in fen × 10^12
  std::string words;
  for (const Borrower& b : household.borrowers) {
    Ratio c = 0;  // below the first entry
    for (const auto& [from, coefficient] : *coefficients)
      if (b.contribution_months >= from) c = coefficient;
    sum += Int128{b.balance} * *multiple * c;
    words += (words.empty() ? "" : " + ") + plan::FenText(b.balance) + " × " +
             *rules.Text("multiple") + " × " + plan::FenText(c / 10'000);
  }
  limit.value = Clamped(sum / (Int128{kRatioOne} * kRatioOne));
  limit.basis = words;
  return limit;
}

// The price limit: price × (1 − the provident down-payment floor), floored to the fen.
Fen PriceLimit(Fen price, Ratio dp_provident) {
  return FloorTimes(price, std::max<Ratio>(0, kRatioOne - dp_provident));
}

Fen Floored(Fen value, Fen unit) {
  return value / unit * unit;
}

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
    c.loans = std::max<Fen>(0, price - (household.cash - tax));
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
      const Fen tax = ctx.DeedTax(price);
      const Fen loans = std::max<Fen>(0, price - (h.cash - tax));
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
    const auto loans = [&](Fen p) { return std::max<Fen>(0, p - (h.cash - ctx.DeedTax(p))); };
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

}  // namespace

Quota ComputeQuota(const Household& household, const Rules& rules, const Checked& checked,
                   std::optional<Fen> price) {
  Quota quota;
  quota.unit = *rules.Money("unit");
  quota.limits.push_back(CapLimit(household, rules));
  if (price) {
    const std::string path = std::string("dp_provident.") + HomeKey(household.home);
    Limit limit{.key = "price", .name = "房价与首付比例", .paths = {path}};
    if (const auto dp = rules.RatioAt(path)) {
      limit.value = PriceLimit(*price, *dp);
      limit.basis = plan::FenText(*price) + " × (1 − " + *rules.Text(path) + ")";
    } else {
      limit.missing.push_back(path);
    }
    quota.limits.push_back(std::move(limit));
  }
  quota.limits.push_back(CapacityLimit(household, rules, checked));
  quota.limits.push_back(BalanceLimit(household, rules));
  for (const Limit& l : quota.limits) {
    if (!l.value) {
      quota.incomplete = true;
      continue;
    }
    if (!quota.amount || *l.value < *quota.amount) quota.amount = l.value;
  }
  for (Limit& l : quota.limits) l.binding = l.value && l.value == quota.amount;
  if (quota.amount) quota.amount = Floored(*quota.amount, quota.unit);
  return quota;
}

std::variant<Answer, Issue> Afford(const Household& household, const QuotaTable& table,
                                   const plan::RateTable& rates) {
  auto checked_or = CheckAgainstTable(household, table, rates);
  if (auto* issue = std::get_if<Issue>(&checked_or)) return *issue;
  const Checked& checked = std::get<Checked>(checked_or);
  const Rules rules(table, checked.rule, household);

  Answer answer;
  answer.rule = checked.rule;
  answer.term_limit = checked.term_limit;
  answer.months = checked.months;
  const Borrower& main = household.borrowers.front();
  answer.retirement_months = RetirementMonths(main.category, main.birth);
  answer.age_months = AgeMonths(main.birth, household.start);
  answer.provident_rate = checked.provident_rate;
  answer.commercial_rate = checked.commercial_rate;

  Context ctx{.household = household, .rules = rules, .checked = checked};
  ctx.base_quota = ComputeQuota(household, rules, checked, std::nullopt);
  for (const Limit& l : ctx.base_quota.limits)
    if (l.value && (!ctx.other_lowest || *l.value < *ctx.other_lowest)) ctx.other_lowest = l.value;
  ctx.unit = ctx.base_quota.unit;
  ctx.dp_provident_known = rules.RatioAt(std::string("dp_provident.") + HomeKey(household.home));
  ctx.dp_provident = ctx.dp_provident_known.value_or(0);
  ctx.dp_commercial = *rules.RatioAt(std::string("dp_commercial.") + HomeKey(household.home));
  for (const Borrower& b : household.borrowers) ctx.income += b.income;
  ctx.dti_cap = FloorTimes(ctx.income, *rules.RatioAt("dti"));
  ctx.debt_cap = FloorTimes(ctx.income, *rules.RatioAt("debt_ratio"));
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

  answer.quota = ctx.base_quota;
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

  answer.price_incomplete = !ctx.tax_rate || !ctx.dp_provident_known;
  if (household.price) {
    answer.quota = ComputeQuota(household, rules, checked, household.price);
    answer.price = ctx.Check(*household.price);
    return answer;
  }
  const auto best = LargestPrice(ctx);
  if (!best)
    return Issue{"cash", "没有一个价格（1000 元的整数倍）能通过首付、契税和银行的月供收入比检查"};
  answer.price_searched = true;
  answer.price = ctx.Check(*best);
  answer.quota = ComputeQuota(household, rules, checked, *best);
  if (*best + kPriceStep > kMaxPrice) {
    answer.binds.push_back("max_price");
  } else {
    const PriceCheck next = ctx.Check(*best + kPriceStep);
    if (!next.cash_ok) answer.binds.push_back("cash");
    if (!next.bank.dti_ok) answer.binds.push_back("dti");
    if (!next.bank.debt_ok) answer.binds.push_back("debt_ratio");
  }
  return answer;
}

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
    parts.push_back(plan::Part{.kind = plan::PartKind::Commercial,
                               .amount = commercial,
                               .months = answer.months,
                               .method = household.method,
                               .rate = household.commercial});
  return plan::defaults::NewPlan(household.start, std::move(parts), "能贷多少");
}

}  // namespace gjj::afford

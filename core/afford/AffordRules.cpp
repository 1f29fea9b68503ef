#include <algorithm>
#include <cstdlib>

#include "AffordParts.h"

namespace gjj::afford {

using namespace detail;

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
    : table_(table), city_(city), values_(table.national.values) {
  if (city_ != nullptr) values_ = Overlaid(std::move(values_), city_->block.values);
  RuleValues set;
  for (const auto& [path, text] : household.set)
    if (const RulePath* rule = FindRulePath(path)) SetRuleValue(set, *rule, text);
  values_ = Overlaid(std::move(values_), set);
  if (const auto it = household.set.find(std::string(kCoefficientsPath)); it != household.set.end())
    set_coefficients_ = CoefficientsFromText(it->second);
}

const std::optional<std::vector<std::pair<int, Ratio>>>& Rules::Coefficients() const {
  if (set_coefficients_) return set_coefficients_;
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

std::variant<Checked, AffordError> CheckAgainstTable(const Household& household,
                                                     const QuotaTable& table,
                                                     const plan::RateTable& rates) {
  const auto at = [](std::initializer_list<std::string_view> keys) {
    DocPath path;
    for (const std::string_view key : keys) path = Child(std::move(path), key);
    return path;
  };
  Checked checked;
  if (household.city) {
    const City* city = table.FindCity(*household.city);
    if (city == nullptr)
      return AffordError{.rule = Rule::kNoSuchCity, .path = at({"city"}), .text = *household.city};
    for (const CityRule& rule : city->rules)
      if (rule.effective <= household.start) checked.rule = &rule;
    if (checked.rule == nullptr)
      return AffordError{.rule = Rule::kBeforeFirstRule,
                         .path = at({"city"}),
                         .date = household.start,
                         .other_date = city->rules.front().effective,
                         .text = *household.city};
  }
  const Rules rules(table, checked.rule, household);
  const Borrower& main = household.borrowers.front();
  const int retirement = RetirementMonths(main.category, main.birth);
  const int age = AgeMonths(main.birth, household.start);
  // The national block gives both (the reader requires them).
  const int maturity = rules.values().maturity_after_retirement_years.value_or(0);
  checked.term_limit =
      std::min(rules.values().max_months.value_or(0), retirement + maturity * 12 - age);
  if (checked.term_limit < 1)
    return AffordError{.rule = Rule::kPastRetirement,
                       .path = Child(At(at({"borrowers"}), 0), "birth"),
                       .number = maturity};
  for (std::size_t i = 0; i < household.bonuses.size(); ++i) {
    const std::string& tag = household.bonuses[i];
    const bool known = checked.rule != nullptr &&
                       std::any_of(checked.rule->bonuses.begin(), checked.rule->bonuses.end(),
                                   [&](const Bonus& b) { return b.tag == tag; });
    if (!known)
      return AffordError{
          .rule = Rule::kBonusNotInRule, .path = At(at({"bonuses"}), i), .text = tag};
  }
  // A bonus's value in `set`: a bonus of the rule in force, of the kind its stacking takes.
  for (const auto& [path, text] : household.set) {
    if (!path.starts_with(kBonusPathPrefix)) continue;
    const std::string tag = path.substr(kBonusPathPrefix.size());
    const DocPath at_set = Child(at({"set"}), path);
    if (checked.rule == nullptr ||
        std::none_of(checked.rule->bonuses.begin(), checked.rule->bonuses.end(),
                     [&](const Bonus& b) { return b.tag == tag; }))
      return AffordError{.rule = Rule::kSetUnknown, .path = at_set, .text = path};
    const auto stacking = rules.values().stacking;
    if (stacking && !BonusFromText(text, *stacking, household.borrowers.size() == 2))
      return AffordError{
          .rule = Rule::kSetValue,
          .path = at_set,
          .kind = *stacking == Stacking::kAmount ? ValueKind::kMoney : ValueKind::kRatio};
  }
  if (household.months && *household.months > checked.term_limit)
    return AffordError{.rule = Rule::kTermOverLimit,
                       .path = at({"loan", "months"}),
                       .number = *household.months,
                       .limit = checked.term_limit};
  checked.months = household.months.value_or(checked.term_limit);
  const auto provident =
      rates.InForce(plan::ProvidentSeries(household.provident, checked.months), household.start);
  if (!provident)
    return AffordError{
        .rule = Rule::kNoProvidentRate, .path = at({"loan", "provident"}), .date = household.start};
  checked.provident_rate = *provident;
  if (household.commercial_fixed) {
    checked.commercial_rate = *household.commercial_fixed;
    return checked;
  }
  const auto lpr = rates.InForce(plan::LprSeries(household.commercial.tenor), household.start);
  if (!lpr)
    return AffordError{
        .rule = Rule::kNoLpr, .path = at({"loan", "commercial", "lpr"}), .date = household.start};
  const std::int64_t e4 = lpr->e4 + household.commercial.spread_e4;
  if (e4 < 0)
    return AffordError{.rule = Rule::kNegativeRate,
                       .path = at({"loan", "commercial", "spread_bp"})};
  checked.commercial_rate = plan::Rate{e4};
  return checked;
}

}  // namespace gjj::afford

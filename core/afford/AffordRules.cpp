/*
 * Checks a household against the quota and rate tables and builds the layered rules its
 * computation reads. Rules starts from the national block in force at the start date, then
 * overlays the city rule's values and then the household's set entries, so the nearest layer wins
 * field by field. Coefficients, deed tax, maturity and sources are instead looked up layer by
 * layer. CheckAgainstTable picks the city rule in force, the borrower whose age sets the term, the
 * term limit and both rates, and it returns an AffordError at the first check that fails. Ages are
 * counted in whole months.
 */
#include <algorithm>
#include <cstdlib>

#include "AffordParts.h"

namespace gjj::afford {

using namespace detail;

// The retirement age in months is the base years plus one month for each `step` months of birth
// after January of first_year, counting the first, up to `most`. Example: a kMale born March 1966
// has n = 14, so 14 / 4 + 1 = 4 extra months, 724 in all. Any other category besides kFemaleCadre
// takes the third schedule.
int RetirementMonths(Category category, YearMonth birth) {
  struct Schedule {
    int base_years, first_year, step, most;
  };
  const Schedule s = category == Category::kMale          ? Schedule{60, 1965, 4, 36}
                     : category == Category::kFemaleCadre ? Schedule{55, 1970, 4, 36}
                                                          : Schedule{50, 1975, 2, 60};
  const int n = (birth.year - s.first_year) * 12 + (birth.month - 1);
  // Births before January of first_year add no months.
  if (n < 0) return s.base_years * 12;
  return s.base_years * 12 + std::min(s.most, n / s.step + 1);
}

// Only calendar months count, and days are ignored. Example: born June 1990 with a start in March
// 2024 gives 34 × 12 − 3 = 405.
int AgeMonths(YearMonth birth, Date start) {
  return (static_cast<int>(start.year()) - birth.year) * 12 +
         (static_cast<int>(unsigned(start.month())) - birth.month);
}

namespace {
// Before the first dated national block there is none; CheckAgainstTable refuses such a start.
const RuleBlock kNoNationalBlock{};
}  // namespace

Rules::Rules(const QuotaTable& table, const CityRule* city, const Household& household)
    : table_(table), national_(table.NationalOn(household.start)), city_(city) {
  // With no national block in force an empty one is used, so national_ is never null below.
  if (national_ == nullptr) national_ = &kNoNationalBlock;
  values_ = national_->values;
  if (city_ != nullptr) values_ = Overlaid(std::move(values_), city_->block.values);
  // Entries whose path FindRulePath does not know are skipped here; coefficients are read from the
  // set separately below.
  for (const auto& [path, text] : household.set)
    if (const RulePath* rule = FindRulePath(path)) SetRuleValue(set_, *rule, text);
  values_ = Overlaid(std::move(values_), set_);
  if (const auto it = household.set.find(std::string(kCoefficientsPath)); it != household.set.end())
    set_coefficients_ = CoefficientsFromText(it->second);
}

Maturity Rules::MaturityFor(Category category) const {
  // Layers are tried in the order set, city, national. Within one layer a fixed age for the sex
  // wins over years after retirement, and the first layer with either one decides. With neither in
  // any layer, an empty Maturity is returned.
  const auto member = category == Category::kMale ? &RuleValues::maturity_age_male
                                                  : &RuleValues::maturity_age_female;
  // The nearest layer that says how the term ends for this sex decides: a fixed age in place of
  // the years after retirement.
  for (const RuleValues* layer :
       {&set_, city_ != nullptr ? &city_->block.values : nullptr, &national_->values}) {
    if (layer == nullptr) continue;
    if (const auto& age = layer->*member) return Maturity{.age = *age};
    if (const auto& years = layer->maturity_after_retirement_years)
      return Maturity{.years_after_retirement = *years};
  }
  return {};
}

const std::optional<std::vector<std::pair<int, Ratio>>>& Rules::Coefficients() const {
  // Coefficients come whole from the nearest layer that has a table (set, then city, then
  // national); tables are never merged.
  if (set_coefficients_) return set_coefficients_;
  if (city_ != nullptr && city_->block.coefficients) return city_->block.coefficients;
  return national_->coefficients;
}
const std::optional<std::vector<DeedTaxBand>>& Rules::DeedTax() const {
  // Deed tax bands have no set layer: the city's are used first, then the national ones.
  if (city_ != nullptr && city_->block.deed_tax) return city_->block.deed_tax;
  return national_->deed_tax;
}
std::vector<Source> Rules::SourcesFor(const std::vector<std::string>& paths) const {
  std::vector<Source> out;
  // A source matches a path equal to its field or below it after a dot, so field a matches a and
  // a.b but not ab. A source with the same url and title is added only once, and city sources come
  // first.
  const auto take = [&](const RuleBlock& block) {
    for (const Source& s : block.sources)
      for (const std::string& p : paths)
        if ((p == s.field || p.starts_with(s.field + ".")) &&
            std::none_of(out.begin(), out.end(),
                         [&](const Source& o) { return o.url == s.url && o.title == s.title; }))
          out.push_back(s);
  };
  if (city_ != nullptr) take(city_->block);
  take(*national_);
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
  // Only a table with dated national blocks can refuse a start date for having none in force.
  if (!table.dated_national.empty() && table.NationalOn(household.start) == nullptr)
    return AffordError{.rule = Rule::kBeforeFirstRule,
                       .path = at({"loan", "start"}),
                       .date = household.start,
                       .other_date = table.dated_national.front().effective,
                       .text = "全国"};
  if (household.city) {
    const City* city = table.FindCity(*household.city);
    if (city == nullptr)
      return AffordError{.rule = Rule::kNoSuchCity, .path = at({"city"}), .text = *household.city};
    // The rule in force is the last one in list order whose effective date is not after the start.
    for (const CityRule& rule : city->rules)
      if (rule.effective <= household.start) checked.rule = &rule;
    if (checked.rule == nullptr)
      return AffordError{.rule = Rule::kBeforeFirstRule,
                         .path = at({"city"}),
                         .date = household.start,
                         .other_date = city->rules.front().effective,
                         .text = *household.city};
    // Past its last day with no later rule in force: the city's values are unknown.
    if (checked.rule->last_day && *checked.rule->last_day < household.start) {
      // The ended rule moves to `ended` and checked.rule is cleared, so Rules below takes only
      // national values and set entries.
      checked.ended = checked.rule;
      checked.rule = nullptr;
    }
  }
  const Rules rules(table, checked.rule, household);
  // The borrower whose age sets the term: the main one, or the oldest (the earlier in the file
  // when two were born in the same month).
  const auto& borrowers = household.borrowers;
  // Only a strictly earlier birth replaces the current borrower, so ties keep the earlier one.
  // Without kOldest, the first borrower sets the term.
  if (rules.values().term_age == TermAge::kOldest)
    for (std::size_t i = 1; i < borrowers.size(); ++i) {
      const YearMonth a = borrowers[i].birth;
      const YearMonth b = borrowers[checked.term_borrower].birth;
      if (a.year < b.year || (a.year == b.year && a.month < b.month)) checked.term_borrower = i;
    }
  const Borrower& who = borrowers[checked.term_borrower];
  checked.retirement_months = RetirementMonths(who.category, who.birth);
  checked.age_months = AgeMonths(who.birth, household.start);
  // The national block gives a maturity for each sex (the reader requires it).
  const Maturity maturity = rules.MaturityFor(who.category);
  checked.maturity_age = maturity.age;
  // Example: a maturity age of 65 gives 780 months. Otherwise the retirement months are used plus
  // the years after retirement, e.g. 724 + 5 × 12 = 784.
  checked.maturity_months = maturity.age
                                ? *maturity.age * 12
                                : checked.retirement_months + maturity.years_after_retirement * 12;
  // Both the rule's longest term and the months left to maturity bound the term. Example: maturity
  // at 780 months, age 405 and a maximum of 360 give 360.
  checked.term_limit =
      std::min(rules.values().max_months.value_or(0), checked.maturity_months - checked.age_months);
  if (checked.term_limit < 1)
    return AffordError{.rule = Rule::kPastRetirement,
                       .path = Child(At(at({"borrowers"}), checked.term_borrower), "birth"),
                       .number = maturity.years_after_retirement,
                       .limit = maturity.age.value_or(0)};
  for (std::size_t i = 0; i < household.bonuses.size(); ++i) {
    const std::string& tag = household.bonuses[i];
    const Bonus* bonus = nullptr;
    if (checked.rule != nullptr)
      for (const Bonus& b : checked.rule->bonuses)
        if (b.tag == tag) bonus = &b;
    // A claimed tag must belong to the rule in force and apply at the start date and home. When
    // the bonus exists but ended before the start, the error carries its last day, and the index
    // in the path points at the offending entry.
    if (bonus == nullptr || !BonusApplies(*bonus, household.start, household.home)) {
      const bool ended = bonus != nullptr && bonus->last_day && *bonus->last_day < household.start;
      return AffordError{.rule = Rule::kBonusNotInRule,
                         .path = At(at({"bonuses"}), i),
                         .date = ended ? bonus->last_day : std::nullopt,
                         .text = table.CaptionOf(tag)};
    }
  }
  // A bonus's value in `set`: a bonus of the rule in force, of the kind its stacking takes.
  for (const auto& [path, text] : household.set) {
    // Every set entry under the bonus prefix must name a bonus of the rule in force. With no rule
    // in force, any such entry is refused.
    if (!path.starts_with(kBonusPathPrefix)) continue;
    const std::string tag = path.substr(kBonusPathPrefix.size());
    const DocPath at_set = Child(at({"set"}), path);
    if (checked.rule == nullptr ||
        std::none_of(checked.rule->bonuses.begin(), checked.rule->bonuses.end(),
                     [&](const Bonus& b) { return b.tag == tag; }))
      return AffordError{.rule = Rule::kSetUnknown, .path = at_set, .text = path};
    const auto stacking = rules.values().stacking;
    // The value is checked only when the stacking is known: as money for amount stacking, and as a
    // ratio otherwise.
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
  // An unset term takes the longest one allowed.
  checked.months = household.months.value_or(checked.term_limit);
  const auto provident =
      rates.InForce(plan::ProvidentSeries(household.provident, checked.months), household.start);
  if (!provident)
    return AffordError{
        .rule = Rule::kNoProvidentRate, .path = at({"loan", "provident"}), .date = household.start};
  checked.provident_rate = *provident;
  // A fixed commercial rate returns here, so no LPR is looked up or required.
  if (household.commercial_fixed) {
    checked.commercial_rate = *household.commercial_fixed;
    return checked;
  }
  const auto lpr = rates.InForce(plan::LprSeries(household.commercial.tenor), household.start);
  if (!lpr)
    return AffordError{
        .rule = Rule::kNoLpr, .path = at({"loan", "commercial", "lpr"}), .date = household.start};
  // Example: an LPR of 345 with a spread of −30 gives 315, while a spread of −400 gives −55 and is
  // refused.
  const std::int64_t e4 = lpr->e4 + household.commercial.spread_e4;
  if (e4 < 0)
    return AffordError{.rule = Rule::kNegativeRate,
                       .path = at({"loan", "commercial", "spread_bp"})};
  checked.commercial_rate = plan::Rate{e4};
  return checked;
}

}  // namespace gjj::afford

// The provident-fund quota table ("gjj-quota" v1 and v2): its rule values as exact integers (money
// in fen, ratios in millionths, areas in hundredths of a square metre) and its reader, which
// reports the first problem met with its field path. Version 2 adds fixed maturity ages, whose age
// sets the term, a cap per whole year of contributions, a ceiling for amount bonuses, last days of
// rules and bonuses, dated national blocks and a caption per bonus tag.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gjj/afford/AffordError.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanTypes.h"

namespace gjj::afford {

using plan::Date;
using plan::Fen;

// A ratio in millionths: "0.40" is 400'000, "16" is 16'000'000.
using Ratio = std::int64_t;
inline constexpr Ratio kRatioOne = 1'000'000;
inline constexpr int kRatioDecimals = 6;
// No ratio of either file is above 1,000 (a balance multiple of 1,000 is far beyond any city).
inline constexpr Ratio kMaxRatio = 1'000 * kRatioOne;
// An area in hundredths of a square metre: "89.5" is 8'950.
using Area = std::int64_t;
// The most years a loan may run after the main borrower's retirement, as a table may give it.
inline constexpr int kMaxYearsAfterRetirement = 50;
// The ages a table may give as the age by which a loan must end.
inline constexpr int kMinMaturityAge = 18;
inline constexpr int kMaxMaturityAge = 100;
// The newest table version this reader knows.
inline constexpr int kQuotaVersion = 2;
inline constexpr Area kMaxArea = 100'000'000;  // 1,000,000 square metres

// A money or ratio rule value: the number, and its text as the table (or `set`) wrote it, which
// the words of a limit quote ("16", "0.40").
struct MoneyValue {
  Fen fen = 0;
  std::string text;
  bool operator==(const MoneyValue&) const = default;
};
struct RatioValue {
  Ratio ratio = 0;
  std::string text;
  bool operator==(const RatioValue&) const = default;
};
// How a city's bonuses stack on its cap, what the repayment capacity is counted on, and how.
enum class Stacking { kAdditive, kMultiplicative, kAmount };
enum class CapacityBasis { kIncome, kBase };
enum class CapacityForm { kLinear, kAnnuity };
// Whose age sets the term (the main borrower's, or the oldest borrower's), and whose whole years of
// contributions a cap per year counts (the main borrower's, the longer of two, or their sum).
enum class TermAge { kMain, kOldest };
enum class YearsCount { kMain, kLonger, kSum };
inline constexpr plan::KeyEntry<Stacking> kStackingKeys[] = {
    {"additive", Stacking::kAdditive},
    {"multiplicative", Stacking::kMultiplicative},
    {"amount", Stacking::kAmount}};
inline constexpr plan::KeyEntry<CapacityBasis> kBasisKeys[] = {{"income", CapacityBasis::kIncome},
                                                               {"base", CapacityBasis::kBase}};
inline constexpr plan::KeyEntry<CapacityForm> kFormKeys[] = {{"linear", CapacityForm::kLinear},
                                                             {"annuity", CapacityForm::kAnnuity}};
inline constexpr plan::KeyEntry<TermAge> kTermAgeKeys[] = {{"main", TermAge::kMain},
                                                           {"oldest", TermAge::kOldest}};
inline constexpr plan::KeyEntry<YearsCount> kYearsCountKeys[] = {
    {"main", YearsCount::kMain}, {"longer", YearsCount::kLonger}, {"sum", YearsCount::kSum}};

// The scalar rule values of a block; nullopt is null (unknown) in that block.
struct RuleValues {
  std::optional<MoneyValue> unit;
  std::optional<RatioValue> dti;
  std::optional<RatioValue> debt_ratio;
  std::optional<int> max_months;
  std::optional<int> maturity_after_retirement_years;
  std::optional<RatioValue> dp_commercial_first;
  std::optional<RatioValue> dp_commercial_second;
  std::optional<RatioValue> dp_provident_first;
  std::optional<RatioValue> dp_provident_second;
  std::optional<MoneyValue> cap_single_first;
  std::optional<MoneyValue> cap_single_second;
  std::optional<MoneyValue> cap_family_first;
  std::optional<MoneyValue> cap_family_second;
  std::optional<Stacking> stacking;
  std::optional<RatioValue> ceiling;
  std::optional<RatioValue> multiple;
  std::optional<CapacityBasis> capacity_basis;
  std::optional<RatioValue> capacity_ratio;
  std::optional<CapacityForm> capacity_form;
  // Version 2.
  std::optional<int> maturity_age_male;  // the age in years by which the loan must end
  std::optional<int> maturity_age_female;
  std::optional<TermAge> term_age;
  std::optional<MoneyValue> cap_per_year_amount;
  std::optional<YearsCount> cap_per_year_years;
  std::optional<MoneyValue> ceiling_amount;  // the largest total of amount bonuses
  bool operator==(const RuleValues&) const = default;
};

// Where a rule value lives in RuleValues, by its member's type.
using RuleMember =
    std::variant<std::optional<MoneyValue> RuleValues::*, std::optional<RatioValue> RuleValues::*,
                 std::optional<int> RuleValues::*, std::optional<Stacking> RuleValues::*,
                 std::optional<CapacityBasis> RuleValues::*,
                 std::optional<CapacityForm> RuleValues::*, std::optional<TermAge> RuleValues::*,
                 std::optional<YearsCount> RuleValues::*>;

// Each scalar rule value: its dotted path (in the table and in `set`), its member and its kind,
// in the order the table documents them. The one table reading, `set`, the sources of a limit and
// the paths a household is asked to enter go by.
struct RulePath {
  std::string_view path;
  RuleMember member;
  ValueKind kind;
};
inline constexpr RulePath kRulePaths[] = {
    {"unit", &RuleValues::unit, ValueKind::kUnit},
    {"dti", &RuleValues::dti, ValueKind::kShare},
    {"debt_ratio", &RuleValues::debt_ratio, ValueKind::kShare},
    {"max_months", &RuleValues::max_months, ValueKind::kMonths},
    {"maturity_after_retirement_years", &RuleValues::maturity_after_retirement_years,
     ValueKind::kYears},
    {"dp_commercial.first", &RuleValues::dp_commercial_first, ValueKind::kShare},
    {"dp_commercial.second", &RuleValues::dp_commercial_second, ValueKind::kShare},
    {"dp_provident.first", &RuleValues::dp_provident_first, ValueKind::kShare},
    {"dp_provident.second", &RuleValues::dp_provident_second, ValueKind::kShare},
    {"cap.single.first", &RuleValues::cap_single_first, ValueKind::kMoney},
    {"cap.single.second", &RuleValues::cap_single_second, ValueKind::kMoney},
    {"cap.family.first", &RuleValues::cap_family_first, ValueKind::kMoney},
    {"cap.family.second", &RuleValues::cap_family_second, ValueKind::kMoney},
    {"stacking", &RuleValues::stacking, ValueKind::kStacking},
    {"ceiling", &RuleValues::ceiling, ValueKind::kRatio},
    {"multiple", &RuleValues::multiple, ValueKind::kRatio},
    {"capacity.basis", &RuleValues::capacity_basis, ValueKind::kBasis},
    {"capacity.ratio", &RuleValues::capacity_ratio, ValueKind::kShare},
    {"capacity.form", &RuleValues::capacity_form, ValueKind::kForm},
    {"maturity_age.male", &RuleValues::maturity_age_male, ValueKind::kAge},
    {"maturity_age.female", &RuleValues::maturity_age_female, ValueKind::kAge},
    {"term_age", &RuleValues::term_age, ValueKind::kTermAge},
    {"cap_per_year.amount", &RuleValues::cap_per_year_amount, ValueKind::kMoney},
    {"cap_per_year.years", &RuleValues::cap_per_year_years, ValueKind::kYearsCount},
    {"ceiling_amount", &RuleValues::ceiling_amount, ValueKind::kMoney},
};

// The entry of a path, or nullptr for a path that is no rule value.
const RulePath* FindRulePath(std::string_view path);
// The path of a member: PathOf(&RuleValues::dti) is "dti".
std::string PathOf(RuleMember member);
// Sets the value at `path` from its text, as files and `set` write it (a month or year count as
// its digits); false, leaving it as it was, when the text is no value of the path's kind.
bool SetRuleValue(RuleValues& values, const RulePath& path, std::string_view text);
// Whether the value at `path` is known.
bool HasRuleValue(const RuleValues& values, const RulePath& path);
// `below` with every value `above` knows put over it.
RuleValues Overlaid(RuleValues below, const RuleValues& above);

// The paths the national block must give (not null): what the term, the bank test and the price
// need everywhere. A national block that gives both maturity ages may leave
// maturity_after_retirement_years out.
inline constexpr std::string_view kNationalRequired[] = {"unit",
                                                         "dti",
                                                         "debt_ratio",
                                                         "max_months",
                                                         "maturity_after_retirement_years",
                                                         "dp_commercial.first",
                                                         "dp_commercial.second"};

// Whether `text` is a value of that kind, as files and `set` write it.
bool ValueOk(ValueKind kind, std::string_view text);

struct DeedTaxBand {
  std::optional<Date> effective;
  plan::Home home = plan::Home::First;
  std::optional<Area> max_area;  // null: no upper bound
  Ratio rate = 0;
};

struct Bonus {
  std::string tag;
  bool by_amount = false;        // the rule gives an amount (amount stacking), else a percent
  std::optional<Ratio> percent;  // additive and multiplicative stacking; nullopt: null (unknown)
  // amount stacking: one amount, or one per household kind; nullopt: null (unknown)
  std::optional<Fen> amount_single;
  std::optional<Fen> amount_family;
  std::optional<Date> last_day{};    // the last day it applies (version 2)
  std::optional<plan::Home> home{};  // the only home it applies to (version 2)
};

struct Source {
  std::string field;  // the rule path the source supports
  std::string url;    // empty: none given
  std::string title;
  std::optional<Date> published;
  bool operator==(const Source&) const = default;
};

struct RuleBlock {
  RuleValues values;
  std::optional<std::vector<std::pair<int, Ratio>>> coefficients;  // ascending by month
  std::optional<std::vector<DeedTaxBand>> deed_tax;
  std::vector<Source> sources;
};

// Whether a bonus applies to a loan starting on `start` for `home`.
bool BonusApplies(const Bonus& bonus, Date start, plan::Home home);

struct CityRule {
  Date effective;
  std::optional<Date> last_day{};  // the last day it applies (version 2)
  RuleBlock block;
  std::vector<Bonus> bonuses;
};

struct City {
  std::string name;
  std::vector<CityRule> rules;  // ascending by effective date
};

// A national block of version 2's list, in force from its effective day.
struct DatedNational {
  Date effective;
  RuleBlock block;
};

struct QuotaTable {
  RuleBlock national;  // the undated national block (version 1, or a version 2 object)
  std::vector<DatedNational>
      dated_national;           // or a version 2 list, ascending; then `national` is unused
  bool national_given = false;  // a layer above another may leave it out
  std::vector<City> cities;
  // What a buyer reads for a bonus tag (多子女家庭 for "multi_child"); a tag without one reads as
  // itself.
  std::map<std::string, std::string, std::less<>> captions;

  const City* FindCity(std::string_view name) const;
  std::string CaptionOf(std::string_view tag) const;
  // The national block in force on `start`: the undated one, or the latest dated one from on or
  // before `start` (nullptr when `start` is before the first).
  const RuleBlock* NationalOn(Date start) const;
};

// The table as read, or the first problem in it. A table without a national block is only a
// layer over another (QuotaLayers.h).
std::variant<QuotaTable, AffordError> ReadQuotaFile(std::string_view text);

}  // namespace gjj::afford

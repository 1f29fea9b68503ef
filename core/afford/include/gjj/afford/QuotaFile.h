// The provident-fund quota table ("gjj-quota" v1): its rule values as exact integers (money in
// fen, ratios in millionths, areas in hundredths of a square metre) and its reader, which reports
// the first problem met with its field path.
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
inline constexpr plan::KeyEntry<Stacking> kStackingKeys[] = {
    {"additive", Stacking::kAdditive},
    {"multiplicative", Stacking::kMultiplicative},
    {"amount", Stacking::kAmount}};
inline constexpr plan::KeyEntry<CapacityBasis> kBasisKeys[] = {{"income", CapacityBasis::kIncome},
                                                               {"base", CapacityBasis::kBase}};
inline constexpr plan::KeyEntry<CapacityForm> kFormKeys[] = {{"linear", CapacityForm::kLinear},
                                                             {"annuity", CapacityForm::kAnnuity}};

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
  bool operator==(const RuleValues&) const = default;
};

// Where a rule value lives in RuleValues, by its member's type.
using RuleMember =
    std::variant<std::optional<MoneyValue> RuleValues::*, std::optional<RatioValue> RuleValues::*,
                 std::optional<int> RuleValues::*, std::optional<Stacking> RuleValues::*,
                 std::optional<CapacityBasis> RuleValues::*,
                 std::optional<CapacityForm> RuleValues::*>;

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
// need everywhere.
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

struct CityRule {
  Date effective;
  RuleBlock block;
  std::vector<Bonus> bonuses;
};

struct City {
  std::string name;
  std::vector<CityRule> rules;  // ascending by effective date
};

struct QuotaTable {
  RuleBlock national;
  bool national_given = false;  // a layer above another may leave it out
  std::vector<City> cities;
  // What a buyer reads for a bonus tag (多子女家庭 for "multi_child"); a tag without one reads as
  // itself.
  std::map<std::string, std::string, std::less<>> captions;

  const City* FindCity(std::string_view name) const;
  std::string CaptionOf(std::string_view tag) const;
};

// The table as read, or the first problem in it. A table without a national block is only a
// layer over another (QuotaLayers.h).
std::variant<QuotaTable, AffordError> ReadQuotaFile(std::string_view text);

}  // namespace gjj::afford

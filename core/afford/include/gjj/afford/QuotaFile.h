// The provident-fund quota table ("gjj-quota" v1): its rule values as exact integers (money in
// fen, ratios in millionths, areas in hundredths of a square metre) and its reader, which reports
// the first problem met with its field path.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gjj/afford/AffordError.h"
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

// The scalar rule values by dotted path ("cap.family.first", "capacity.ratio"), as their text.
// A path absent from the map is null (unknown) in that block.
using RuleValues = std::map<std::string, std::string>;

// The paths of scalar rule values, each with its kind, in the order the table documents them.
struct RulePath {
  std::string_view path;
  ValueKind kind;
};
inline constexpr RulePath kRulePaths[] = {
    {"unit", ValueKind::kUnit},
    {"dti", ValueKind::kRatio},
    {"debt_ratio", ValueKind::kRatio},
    {"max_months", ValueKind::kMonths},
    {"maturity_after_retirement_years", ValueKind::kYears},
    {"dp_commercial.first", ValueKind::kRatio},
    {"dp_commercial.second", ValueKind::kRatio},
    {"dp_provident.first", ValueKind::kRatio},
    {"dp_provident.second", ValueKind::kRatio},
    {"cap.single.first", ValueKind::kMoney},
    {"cap.single.second", ValueKind::kMoney},
    {"cap.family.first", ValueKind::kMoney},
    {"cap.family.second", ValueKind::kMoney},
    {"stacking", ValueKind::kStacking},
    {"ceiling", ValueKind::kRatio},
    {"multiple", ValueKind::kRatio},
    {"capacity.basis", ValueKind::kBasis},
    {"capacity.ratio", ValueKind::kRatio},
    {"capacity.form", ValueKind::kForm},
};
// The paths the national block must give (not null): what the term, the bank test and the price
// need everywhere.
inline constexpr std::string_view kNationalRequired[] = {"unit",
                                                         "dti",
                                                         "debt_ratio",
                                                         "max_months",
                                                         "maturity_after_retirement_years",
                                                         "dp_commercial.first",
                                                         "dp_commercial.second"};

std::optional<ValueKind> KindOfPath(std::string_view path);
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
  std::optional<Ratio> percent;  // additive and multiplicative stacking
  // amount stacking: one amount, or one per household kind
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

  const City* FindCity(std::string_view name) const;
};

// The table as read, or the first problem in it. A table without a national block is only a
// layer over another (QuotaLayers.h).
std::variant<QuotaTable, AffordError> ReadQuotaFile(std::string_view text);

}  // namespace gjj::afford

// Why a household or a quota table was rejected, as data: the rule broken, where, and the values
// its wording needs. The words are made at the edges: FileWording (AffordFileWording.h) for the
// command line and the layer messages, the 能贷多少 window's own wording for the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gjj/plan/PlanTypes.h"
#include "gjj/planfile/FieldError.h"

namespace gjj::afford {

// The kinds of the rule values a quota table gives and `set` overrides.
// kShare is a ratio in 0..1 (a payment ratio, a down-payment floor, a capacity ratio); kBonus a
// bonus's value in `set` (a percent, an amount, or an amount per household kind); kPercent an
// annual rate in percent (a fixed commercial rate).
enum class ValueKind {
  kMoney,
  kUnit,
  kRatio,
  kShare,
  kMonths,
  kYears,
  kStacking,
  kBasis,
  kForm,
  // Version 2 of the quota table.
  kAge,         // a maturity age in years
  kTermAge,     // main or oldest
  kYearsCount,  // main, longer or sum
  kLastDay,     // a day not before the rule's effective day
  kBonusHome,   // first or second
  kCaption,     // a non-empty text
  kBonus,
  kPercent,
};

enum class Rule {
  // A file as a whole.
  kUnreadable,  // text: the system's reason
  kDocument,    // document: the JSON reader's problem
  kNotObject,   // the document is no object
  kFormat,      // text: the format the file must name
  kVersion,     // number: the newest version the reader knows
  // Keys and shapes.
  kUnknownKey,    // text: the key
  kDuplicateKey,  // text: the key
  kMissingKey,    // text: the key
  kObject,        // a value that must be an object
  kArray,         // a value that must be an array
  // The quota table.
  kText,               // a non-empty text (a source's field and title, a city's name, a tag)
  kUrl,                // a non-empty text or null
  kEffective,          // date: the day read when it is no calendar day
  kPublished,          // date: as kEffective
  kDeedTaxHome,        // first or second
  kMaxArea,            // an area or null
  kTaxRate,            // a ratio 0..1
  kCoefficientsEmpty,  //
  kCoefficient,        // [months, "ratio in 0..1"]
  kCoefficientOrder,   // months not above the previous entry's
  kValue,              // kind: the value's kind
  kNationalNull,       // a value the national block must give
  kNationalDeedTax,    // the national block's deed tax given as null
  kDuplicateTag,       // text: the tag
  kPercentOrAmount,    // a bonus with both or neither; text: the stacking its kind does not fit
  kDuplicateCity,      // text: the city
  kRulesEmpty,         // a city without rules
  kEffectiveOrder,     // a rule not after the previous one
  // The household.
  kCity,
  kHome,
  kBorrowerCount,
  kBirth,  // date: the 1st of a month the calendar does not have (month 13)
  kCategory,
  kMoney,  // an amount of money (>= 0)
  kPrice,  // an amount of money > 0
  kContributionMonths,
  kArea,
  kBonusTag,
  kBonusRepeated,  // text: the tag
  kStart,          // date: as kEffective
  kLoanMonths,
  kMethod,
  kProvidentSeries,
  kLpr,
  kSpread,
  kReprice,
  kSetUnknown,       // text: the path
  kSetValue,         // kind: the path's kind
  kBirthAfterStart,  //
  // The household against the quota table and the rates.
  kNoSuchCity,       // text: the city
  kBeforeFirstRule,  // text: the city ("全国" for the dated national blocks); date: the start;
                     // other_date: the first rule's effective day
  kPastRetirement,   // number: the years after retirement a loan may run; limit: a fixed maturity
                     // age in years instead (0: none)
  kBonusNotInRule,   // text: the tag's caption; date: the bonus's last day when it has ended
  kTermOverLimit,    // number: the months asked; limit: the term limit
  kNoProvidentRate,  // date: the start
  kNoLpr,            // date: the start
  kNegativeRate,     //
  kNoPassingPrice,   //
};

// A place in a household or quota file: member keys and array indexes from the root.
//   {"borrowers", 1, "birth"} -> "borrowers[1].birth"; {} -> "" (the file as a whole)
struct DocPath {
  std::vector<std::variant<std::string, std::size_t>> steps{};

  bool operator==(const DocPath&) const = default;
};

std::string ToString(const DocPath& path);
DocPath Child(DocPath path, std::string_view key);
DocPath At(DocPath path, std::size_t index);

// The input of a household a path belongs to, as 能贷多少 lays them out: "borrowers[1].income",
// "loan.start", "loan.commercial.lpr", or the top key ("set" for "set.multiple", "bonuses" for
// "bonuses[2]").
DocPath HouseholdInput(const DocPath& path);

struct AffordError {
  Rule rule = Rule::kNotObject;
  DocPath path{};
  // What the wording of `rule` needs (see the rule); the rest stays empty.
  std::optional<plan::Date> date{};
  std::optional<plan::Date> other_date{};
  std::int64_t number = 0;
  std::int64_t limit = 0;
  std::string text{};
  ValueKind kind = ValueKind::kMoney;
  plan::FieldError document{};

  bool operator==(const AffordError&) const = default;
};

}  // namespace gjj::afford

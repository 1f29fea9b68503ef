// Why a plan or a rate file was rejected, as data: the rule broken, where, and the values its
// wording needs. The words are made at the edges: FileWording (PlanWording.h) for the command line
// and the readers, the planner window's own wording for the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan {

enum class Rule {
  // A file as a whole.
  kUnreadable,     // text: the system's reason
  kFileTooLarge,   // beyond rules::kMaxFileBytes
  kTooManyValues,  // beyond rules::kMaxJsonValues
  kBadUtf8,        // line, column
  kNumberRange,    // line, column: a number beyond the double range
  kEmptyFile,      // line, column
  kUnfinished,     // line, column: the text ends inside the JSON
  kNotJson,        // line, column (0 when unknown)
  kTooDeep,        // line, column: nested beyond rules::kMaxJsonDepth
  kNotObject,
  kPlanFormat,
  kRatesFormat,
  kVersion,        // number: the highest version read (0 or 1: only 1)
  kNewerVersion,   // text: the version as written; number: as kVersion
  kNeedsVersion2,  // text: the key that a version-1 file may not carry
  kNeedsVersion3,  // text: the key that a version-1 or 2 file may not carry
  // Keys of an object.
  kUnknownKey,    // text: the key
  kDuplicateKey,  // text: the key
  kMissingKey,    // text: the key
  // The fields of a plan, each on its own.
  kName,
  kNameUtf8,
  kStart,      // date: the day read when it is out of the window or not a calendar day
  kFirstDue,   // date: as kStart
  kEventDate,  // date: as kStart
  kParts,
  kPart,
  kKind,
  kAmount,
  kMonths,
  kMethod,
  kRateObject,
  kNoModel,
  kTwoModels,
  kPercent,
  kTenor,
  kSpread,
  kReprice,
  kHome,
  kEvents,
  kEvent,
  kAction,
  kPartIndex,
  kPrepay,
  kStrategy,
  kAccrual,
  kCycleMonths,
  kBenchmark,
  kFactor,
  kConvertObject,
  kAccounts,      // not a list of one or two accounts
  kAccount,       // an account that is not an object
  kWho,           // not a non-empty text
  kAccountOn,     // date: as kStart
  kMoneyOrZero,   // balance, base, reserve, min: 0 or more yuan
  kDepositShare,  // personal, employer: 0..0.12
  kGrowth,        // 0..1
  kDepositDay,    // 1..31
  kRounding,
  kOffset,  // not an object with exactly one of monthly and yearly
  kMonthlyObject,
  kYearlyObject,
  kMonthlyMode,
  kOffsetParts,
  kOffsetFrom,        // date: as kStart
  kOffsetMonths,      // not a list of distinct months 1..12
  kInstallmentFirst,  // not true or false
  // The fields of a plan against each other.
  kFirstDueWindow,     // date: the latest first due day
  kNoPublishedRate,    // series, date: the start
  kPartOutOfRange,     // number: how many parts there are
  kEventAfterLastDue,  // number: the part's index, date: its last due day
  kRateOnNonFixed,
  kSpreadOnNonLpr,
  kBenchmarkTerm,          // a benchmark-priced part of at most rules::kMinBenchmarkMonths - 1
  kConvertBeforeStart,     // date: the start
  kConvertNonConvertible,  // a conversion of an LPR or provident-fund part
  kSecondConvert,          // date: the part's conversion
  kNoReferenceLpr,         // series, date: the reference day
  kRateAfterConvert,       // date: the part's conversion
  kSpreadBeforeConvert,    // date: the part's conversion
  kCycleOnNonLpr,
  kOffsetWithoutAccounts,
  kNoDepositRate,  // date: the account's first day
  // Rate files.
  kSeries,
  kSeriesList,
  kSeriesEntry,
  kEffective,         // date: as kStart
  kNotAfterPrevious,  // date: the previous entry's
  kSources,
  kSource,
  kSourceSeries,
  kSourceDate,  // date: as kStart
  kUrl,
  kTitle,
  // A plan that passed every check and still could not be computed.
  kCannotCompute,  // text: the engine's reason
};

// The lists whose items a path can start from.
enum class List { kNone, kParts, kEvents, kSources, kAccounts };

// Where in a file a problem is: an item of a list, then member keys, then array indexes (a rate
// series' entry and its element). The root is all empty; a list itself is a key of the root.
//   {kParts, 1, {"amount"}}                   -> "parts[1].amount"
//   {kNone, -1, {"events"}}                   -> "events"
//   {kNone, -1, {"series", "lpr_5y"}, {3, 0}} -> "series.lpr_5y[3][0]"
struct FieldPath {
  List list = List::kNone;
  int index = -1;
  std::vector<std::string> keys{};
  std::vector<std::size_t> items{};

  bool operator==(const FieldPath&) const = default;
};

// The one printed form of a path, as above; "" for the root.
std::string ToString(const FieldPath& path);

FieldPath ItemPath(List list, std::size_t index);       // "parts[2]"
FieldPath Child(FieldPath path, std::string_view key);  // "parts[2]" -> "parts[2].rate"
FieldPath At(FieldPath path, std::size_t item);         // "series.lpr_1y" -> "series.lpr_1y[0]"

struct FieldError {
  Rule rule = Rule::kNotJson;
  FieldPath path{};
  // What the wording of `rule` needs (see the rule); the rest stays empty.
  std::optional<Date> date{};
  std::int64_t number = 0;
  std::string text{};
  Series series = Series::Lpr1y;
  std::size_t line = 0;  // from 1, for the rules of text that is no JSON; 0 for none
  std::size_t column = 0;

  bool operator==(const FieldError&) const = default;
};

}  // namespace gjj::plan

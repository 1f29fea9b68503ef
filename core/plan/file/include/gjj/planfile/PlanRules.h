// The rules of plan and rate fields, shared by the file readers and the checks of plans built in
// a program, so every way in refuses the same things alike. Their words are in PlanWording.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"
#include "gjj/planfile/FieldError.h"

namespace gjj::plan::rules {

inline bool AmountOk(Fen fen) {
  return fen > 0 && fen <= kMaxAmountFen;
}
inline bool MonthsOk(std::int64_t months) {
  return months >= 1 && months <= kMaxMonths;
}
inline bool RateOk(std::int64_t e4) {
  return e4 >= 0 && e4 <= kMaxRateE4;
}
// A spread in hundredths of a basis point (LprRate::spread_e4).
inline bool SpreadE4Ok(std::int64_t e4) {
  return e4 >= -kMaxSpreadE4 && e4 <= kMaxSpreadE4;
}
inline bool CycleOk(std::int64_t months) {
  for (const int c : kCycleMonths)
    if (months == c) return true;
  return false;
}
inline bool FactorOk(std::int64_t e2) {
  return e2 >= kMinFactorE2 && e2 <= kMaxFactorE2;
}
// A spread_bp number's text as a JSON reader keeps it: an optional minus, digits, and at most
// kSpreadDecimals decimals after a point; no exponent. -63.5 -> -6350; "9.990" -> nullopt.
std::optional<std::int64_t> ParseSpreadE4(std::string_view text);
// The shortest text of a spread in basis points: -6350 -> "-63.5", 999 -> "9.99", -4500 -> "-45".
std::string SpreadText(std::int64_t e4);
// The checks name the reference day the engine converts on.
using gjj::plan::ConvertReferenceDay;
// Every date written in a plan or rate file lies in kFirstDay..kLastDay.
bool DateOk(Date d);

// The key of a series in a rate file ("lpr_5y") and back.
std::string_view SeriesKey(Series s);
std::optional<Series> SeriesFromKey(std::string_view key);
// "5 年期 LPR", "首套公积金贷款利率（5 年以上）".
std::string SeriesName(Series s);

// Which fields of a plan could be read. A check that needs a field that could not be read is left
// out: that field has an error of its own.
struct PlanReadable {
  struct PartFields {
    bool months = true;
    bool rate = true;
  };
  struct EventFields {
    bool date = true;
    bool part = true;
    bool action = true;
  };
  bool start = true;
  bool first_due = true;
  bool parts = true;               // the list itself, so the number of parts is known
  std::vector<PartFields> part;    // by part index; missing entries count as readable
  std::vector<EventFields> event;  // by event index
  bool accounts = true;            // every account, and the list itself
  bool offset = true;
};

// CrossCheckPlan on what could be read.
std::vector<FieldError> CrossCheck(const Plan& plan, const RateTable& rates,
                                   const PlanReadable& readable);

}  // namespace gjj::plan::rules

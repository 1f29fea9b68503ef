// The checks of a plan built in a program (the file reader runs the same rules as it reads).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"
#include "gjj/planfile/FieldError.h"

namespace gjj::plan {

// The checks that tie fields together, on a plan whose fields each passed their own rules:
// first_due after start and at most two months after it, a published rate on the start date for
// every LPR or provident part ("parts[K].rate"), event part indexes ("events[K].part"), rate
// events only on fixed parts and spread events only on LPR parts ("events[K].rate",
// "events[K].spread_bp"), event dates from start and not after the part's due date number `months`
// ("events[K].date"). Every problem found, in the order of the plan's fields.
std::vector<FieldError> CrossCheckPlan(const Plan& plan, const RateTable& rates);

// The rules each field has on its own (ranges of amount, months, rates, spreads, dates in
// rules::kFirstDay..kLastDay), for plans built in a program rather than read from a file.
std::vector<FieldError> CheckPlanFields(const Plan& plan);

// What the checks say of one event in its plan: the plan with `event` in place of event
// `replacing`, or after the others, checked as a whole, so that the rules that depend on the
// other events (a part's conversion, a second conversion) judge it as the plan will. Only the
// problems of that event, at "events[K]…" with K its index there.
struct EventCheck {
  std::vector<FieldError> own;  // its fields on their own rules
  std::vector<FieldError> fit;  // with none of those: how it fits its part and the plan
};
EventCheck CheckEvent(const Plan& plan, const Event& event, std::optional<std::size_t> replacing,
                      const RateTable& rates);

// The rate change that fits `part` on `date` as CheckEvent judges it: a new rate for a fixed part,
// a new spread (the part's or its conversion's) for an LPR part or one converted by then, the
// conversion of one priced at the benchmark; nullopt when none fits (a provident-fund part).
std::optional<EventAction> RateChangeFor(const Plan& plan, int part, Date date);

}  // namespace gjj::plan

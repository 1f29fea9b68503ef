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
// "events[K].spread_bp"), event dates not after the part's due date number `months`
// ("events[K].date"). Every problem found, in the order of the plan's fields.
std::vector<FieldError> CrossCheckPlan(const Plan& plan, const RateTable& rates);

// The rules each field has on its own (ranges of amount, months, rates, spreads, dates in
// rules::kFirstDay..kLastDay), for plans built in a program rather than read from a file.
std::vector<FieldError> CheckPlanFields(const Plan& plan);

}  // namespace gjj::plan

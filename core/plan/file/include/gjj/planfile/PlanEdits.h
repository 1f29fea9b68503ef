// Rules of a plan that the planner applies on a click, kept here so that they hold without a
// window: copying and removing a part with its events, the plan without prepayments, and the
// evaluation of a plan as the window shows it (its checks, its result and its baseline's rows).
#pragma once

#include <memory>
#include <vector>

#include "gjj/plan/PlanResult.h"
#include "gjj/plan/RateTable.h"
#include "gjj/planfile/PlanChecks.h"

namespace gjj::plan {

// Inserts a copy of part `index` right after it. Events keep pointing at the parts they were made
// for (those of later parts move up by one); the copy has none. `index` must name a part.
void CopyPart(Plan& plan, int index);

// Removes part `index` with its events; events of later parts move down by one.
void RemovePart(Plan& plan, int index);

// The same plan without its prepay events and without a yearly offset (the accounts' yearly
// prepayments): what the savings are measured against.
Plan WithoutPrepayments(const Plan& plan);

struct Evaluation {
  std::vector<FieldError> errors;            // CheckPlanFields, else CrossCheckPlan; then no result
  std::shared_ptr<const PlanResult> result;  // null when there are errors
  // WithoutPrepayments(plan) run whole (its rows for the charts); `result` itself when the plan
  // has no prepayments.
  std::shared_ptr<const PlanResult> baseline;
  // With errors: the parts no error touches, run with their own events as a plan of their own,
  // for what a part shows on its own (its rate today); null when every part is touched.
  std::shared_ptr<const PlanResult> untouched;
  std::vector<int> untouched_part;  // per part: its index in `untouched`, -1 for a touched one
};

// Checks the plan and runs it with its baseline: two simulations of the engine, as the engine
// takes the baseline's totals from the baseline's run; with errors, one of the untouched parts.
// Throws what RunPlan throws for a plan without errors.
Evaluation Evaluate(const Plan& plan, const RateTable& rates);

}  // namespace gjj::plan

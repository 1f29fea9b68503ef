// The plan engine: fen-exact schedules for combined loans with LPR repricing and prepayments.
#pragma once

#include "PlanResult.h"
#include "RateTable.h"

namespace gjj::plan {

// Computes a plan that ValidatePlan accepted against the same table. Throws
// std::invalid_argument for a plan it cannot compute (a validation fault, never user input).
PlanResult RunPlan(const Plan& plan, const RateTable& rates);

// RunPlan for a plan whose baseline has been run already: `baseline` is
// RunPlan(WithoutPrepayments(plan), rates), whose totals stand for the engine's own simulation
// without prepayments. Gives exactly RunPlan(plan, rates), one simulation cheaper.
PlanResult RunPlanWithBaseline(const Plan& plan, const RateTable& rates,
                               const PlanResult& baseline);

}  // namespace gjj::plan

// The plan engine: fen-exact schedules for combined loans with LPR repricing and prepayments.
#pragma once

#include "PlanResult.h"
#include "RateTable.h"

namespace gjj::plan {

// Computes a plan that ValidatePlan accepted against the same table. Throws
// std::invalid_argument for a plan it cannot compute (a validation fault, never user input).
PlanResult RunPlan(const Plan& plan, const RateTable& rates);

}  // namespace gjj::plan

// An exact rational model of the plan rules, written from their text and kept plain and slow:
// rates as fractions, each period's rate worked out afresh from every setting, (1 + i)^m by
// repeated multiplication, a shortened term by trying every m' in turn. The engine is checked
// against it; it shares no code with the engine.
#pragma once

#include "gjj/plan/PlanResult.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan::testing {

// Everything RunPlan gives except the yearly rows.
PlanResult ReferencePlan(const Plan& plan, const RateTable& rates);

}  // namespace gjj::plan::testing

// What a plan gives: its results from the engine, or the problems that keep it from having any.
// Never both: a plan with an error has no result.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "WindowWording.h"
#include "gjj/plan/PlanResult.h"
#include "gjj/plan/RateTable.h"
#include "gjj/planfile/PlanChecks.h"

namespace gjj {

struct PlanOutcome {
  std::vector<plan::FieldError> errors;            // in the order of the plan's fields
  std::shared_ptr<const plan::PlanResult> result;  // null when there are errors
  // The same plan without its prepayments (the engine's baseline, with its rows, for the
  // charts); the result itself when there are none.
  std::shared_ptr<const plan::PlanResult> baseline;
  // With errors, the parts they do not touch run on their own, and each part's index there (-1
  // for a touched one): what a part shows alone, its rate today, stays.
  std::shared_ptr<const plan::PlanResult> untouched;
  std::vector<int> untouched_part;
  // The table it was computed with (PlannerRates::KnownUntilText and Version): results kept
  // after a newer table arrived still say which table they come from.
  QString rates_note;
  QString rates_problem;  // the layers left out of that table (PlannerRates::Problem)
  int rates_version = 0;

  bool Ok() const { return result != nullptr; }
  // Part `part`'s rate on the first due date on or after `day` (plan::PartRateOn), from the
  // result, else from the untouched parts; nullopt for a part an error touches.
  std::optional<plan::Rate> PartRateOn(int part, plan::Date day) const;
};

// The field rules, then the checks across fields, then the engine. An engine failure (a fault,
// never the user's input) becomes an error of the whole plan (Rule::kCannotCompute).
PlanOutcome EvaluatePlan(const plan::Plan& plan, const plan::RateTable& rates);

}  // namespace gjj

#include "PlanOutcome.h"

#include <QString>
#include <exception>
#include <new>

#include "SystemErrors.h"

#include "gjj/plan/PlanQueries.h"
#include "gjj/planfile/PlanEdits.h"

namespace gjj {

PlanOutcome EvaluatePlan(const plan::Plan& plan, const plan::RateTable& rates) {
  PlanOutcome outcome;
  try {
    plan::Evaluation evaluation = plan::Evaluate(plan, rates);
    outcome.errors = std::move(evaluation.errors);
    outcome.result = std::move(evaluation.result);
    outcome.baseline = std::move(evaluation.baseline);
    outcome.untouched = std::move(evaluation.untouched);
    outcome.untouched_part = std::move(evaluation.untouched_part);
  } catch (const std::bad_alloc&) {
    outcome.errors.push_back({.rule = plan::Rule::kCannotCompute, .text = OutOfMemoryText()});
  } catch (const std::exception& e) {
    outcome.errors.push_back({.rule = plan::Rule::kCannotCompute, .text = e.what()});
  }
  return outcome;
}

std::optional<plan::Rate> PlanOutcome::PartRateOn(int part, plan::Date day) const {
  if (result) return plan::PartRateOn(*result, part, day);
  if (!untouched || part < 0 || static_cast<std::size_t>(part) >= untouched_part.size() ||
      untouched_part[static_cast<std::size_t>(part)] < 0)
    return std::nullopt;
  return plan::PartRateOn(*untouched, untouched_part[static_cast<std::size_t>(part)], day);
}

}  // namespace gjj

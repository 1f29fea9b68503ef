#include "PlanOutcome.h"

#include <QString>
#include <exception>

#include "gjj/planfile/PlanEdits.h"

namespace gjj {

PlanOutcome EvaluatePlan(const plan::Plan& plan, const plan::RateTable& rates) {
  PlanOutcome outcome;
  try {
    plan::Evaluation evaluation = plan::Evaluate(plan, rates);
    outcome.errors = std::move(evaluation.errors);
    outcome.result = std::move(evaluation.result);
    outcome.baseline = std::move(evaluation.baseline);
  } catch (const std::exception& e) {
    outcome.errors.push_back({.rule = plan::Rule::kCannotCompute, .text = e.what()});
  }
  return outcome;
}

}  // namespace gjj

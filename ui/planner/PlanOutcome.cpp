#include "PlanOutcome.h"

#include <QString>
#include <exception>

#include "PlanEngine.h"

namespace gjj {

PlanOutcome EvaluatePlan(const plan::Plan& plan, const plan::RateTable& rates) {
  PlanOutcome outcome;
  outcome.errors = plan::CheckPlanFields(plan);
  if (outcome.errors.empty()) outcome.errors = plan::CrossCheckPlan(plan, rates);
  if (!outcome.errors.empty()) return outcome;
  try {
    outcome.result = std::make_shared<const plan::PlanResult>(plan::RunPlan(plan, rates));
    plan::Plan without = plan;
    std::erase_if(without.events, [](const plan::Event& e) {
      return std::holds_alternative<plan::Prepay>(e.action);
    });
    outcome.baseline =
        without.events.size() == plan.events.size()
            ? outcome.result
            : std::make_shared<const plan::PlanResult>(plan::RunPlan(without, rates));
  } catch (const std::exception& e) {
    outcome.errors.push_back({.rule = plan::Rule::kCannotCompute, .text = e.what()});
  }
  return outcome;
}

}  // namespace gjj

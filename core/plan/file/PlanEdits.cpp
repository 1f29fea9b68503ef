#include "gjj/planfile/PlanEdits.h"

#include <algorithm>
#include <variant>

#include "gjj/plan/PlanEngine.h"

namespace gjj::plan {

void CopyPart(Plan& plan, int index) {
  const auto at = plan.parts.begin() + index;
  plan.parts.insert(at + 1, *at);
  for (Event& e : plan.events)
    if (e.part > index) ++e.part;
}

void RemovePart(Plan& plan, int index) {
  plan.parts.erase(plan.parts.begin() + index);
  std::erase_if(plan.events, [index](const Event& e) { return e.part == index; });
  for (Event& e : plan.events)
    if (e.part > index) --e.part;
}

Plan WithoutPrepayments(const Plan& plan) {
  Plan without = plan;
  std::erase_if(without.events,
                [](const Event& e) { return std::holds_alternative<Prepay>(e.action); });
  return without;
}

Evaluation Evaluate(const Plan& plan, const RateTable& rates) {
  Evaluation evaluation;
  evaluation.errors = CheckPlanFields(plan);
  if (evaluation.errors.empty()) evaluation.errors = CrossCheckPlan(plan, rates);
  if (!evaluation.errors.empty()) return evaluation;
  const Plan without = WithoutPrepayments(plan);
  if (without.events.size() == plan.events.size()) {
    evaluation.result = std::make_shared<const PlanResult>(RunPlan(plan, rates));
    evaluation.baseline = evaluation.result;
    return evaluation;
  }
  auto baseline = std::make_shared<const PlanResult>(RunPlan(without, rates));
  evaluation.result =
      std::make_shared<const PlanResult>(RunPlanWithBaseline(plan, rates, *baseline));
  evaluation.baseline = std::move(baseline);
  return evaluation;
}

}  // namespace gjj::plan

#include "gjj/planfile/PlanEdits.h"

#include <algorithm>
#include <exception>
#include <string>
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
  // The accounts' yearly prepayments are prepayments too; a monthly offset leaves the loan as it
  // is.
  if (without.offset && std::holds_alternative<YearlyOffset>(*without.offset))
    without.offset.reset();
  return without;
}

namespace {

// The parts of `plan` that none of `errors` is about, with their events, as a plan of their own
// run alone (a part's schedule and rates hang on its own events only). An error of an event is
// one of its part; one of the plan's dates, accrual or list of parts touches every part.
void RunUntouched(const Plan& plan, const RateTable& rates, Evaluation& evaluation) {
  std::vector<char> touched(plan.parts.size());
  const auto touch = [&](int part) {
    if (part >= 0 && static_cast<std::size_t>(part) < touched.size())
      touched[static_cast<std::size_t>(part)] = 1;
  };
  for (const FieldError& e : evaluation.errors) {
    const auto index = static_cast<std::size_t>(e.path.index);
    if (e.path.list == List::kParts && e.path.index >= 0)
      touch(e.path.index);
    else if (e.path.list == List::kEvents && e.path.index >= 0 && index < plan.events.size())
      touch(plan.events[index].part);
    else if (e.path.keys != std::vector<std::string>{"name"})
      return;
  }
  Plan alone = plan;
  alone.parts.clear();
  alone.events.clear();
  std::vector<int> at(plan.parts.size(), -1);
  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    if (touched[k]) continue;
    at[k] = static_cast<int>(alone.parts.size());
    alone.parts.push_back(plan.parts[k]);
  }
  for (const Event& e : plan.events) {
    if (e.part < 0 || static_cast<std::size_t>(e.part) >= at.size() ||
        at[static_cast<std::size_t>(e.part)] < 0)
      continue;
    Event moved = e;
    moved.part = at[static_cast<std::size_t>(e.part)];
    alone.events.push_back(moved);
  }
  alone.name.clear();
  if (alone.parts.empty() || !CheckPlanFields(alone).empty() ||
      !CrossCheckPlan(alone, rates).empty())
    return;
  try {
    evaluation.untouched = std::make_shared<const PlanResult>(RunPlan(alone, rates));
    evaluation.untouched_part = std::move(at);
  } catch (const std::exception&) {
    // Only a figure shown beside a part is lost; the errors say what is wrong.
  }
}

}  // namespace

Evaluation Evaluate(const Plan& plan, const RateTable& rates) {
  Evaluation evaluation;
  evaluation.errors = CheckPlanFields(plan);
  if (evaluation.errors.empty()) evaluation.errors = CrossCheckPlan(plan, rates);
  if (!evaluation.errors.empty()) {
    RunUntouched(plan, rates, evaluation);
    return evaluation;
  }
  const Plan without = WithoutPrepayments(plan);
  if (without == plan) {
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

/*
 * Checks each plan field against its own rule and collects the failures as FieldErrors holding a
 * field path string and message text, reporting every one rather than stopping at the first.
 * CrossCheckPlan hands the plan to CrossCheck with a default PlanReadable.
 */
#include "gjj/planfile/PlanErrors.h"

#include "Utf8Text.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj::plan {

using namespace rules;

std::vector<FieldError> CrossCheckPlan(const Plan& plan, const RateTable& rates) {
  return CrossCheck(plan, rates, PlanReadable{});
}

std::vector<FieldError> CheckPlanFields(const Plan& plan) {
  std::vector<FieldError> errors;
  // The path and message are stored as owned strings in each error.
  auto check = [&](bool ok, std::string field, std::string_view message) {
    if (!ok) errors.push_back({std::move(field), std::string(message)});
  };
  // The message for a bad date is built by msg::BadDate from the rule's text and the date.
  auto check_date = [&](Date d, std::string field, const char* rule) {
    check(DateOk(d), std::move(field), msg::BadDate(rule, d));
  };
  check(FirstInvalidUtf8(plan.name) == plan.name.size(), "name", msg::kNameUtf8);
  check_date(plan.start, "start", msg::kStart);
  if (plan.first_due) check_date(*plan.first_due, "first_due", msg::kFirstDue);
  check(!plan.parts.empty() && plan.parts.size() <= kMaxParts, "parts", msg::kParts);
  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    const Part& part = plan.parts[k];
    // Index and Child build the path string each of this part's errors names.
    const std::string path = Index("parts", k);
    check(AmountOk(part.amount), Child(path, "amount"), msg::kAmount);
    check(MonthsOk(part.months), Child(path, "months"), msg::kMonths);
    // Three rate models are handled; a provident rate has nothing to range-check.
    std::visit(
        Overloaded{[&](const FixedRate& fixed) {
                     check(RateOk(fixed.annual.e4), Child(path, "rate.fixed"), msg::kPercent);
                   },
                   [&](const LprRate& lpr) {
                     check(SpreadOk(lpr.spread_bp), Child(path, "rate.spread_bp"), msg::kSpread);
                   },
                   [](const ProvidentRate&) {}},
        part.rate);
  }
  for (std::size_t k = 0; k < plan.events.size(); ++k) {
    const Event& event = plan.events[k];
    const std::string path = Index("events", k);
    check_date(event.date, Child(path, "date"), msg::kEventDate);
    std::visit(Overloaded{[&](const Prepay& prepay) {
                            // Every prepayment must carry a valid amount here.
                            check(AmountOk(prepay.amount), Child(path, "prepay"), msg::kPrepay);
                          },
                          [&](const RateChange& change) {
                            check(RateOk(change.annual.e4), Child(path, "rate"), msg::kPercent);
                          },
                          [&](const SpreadChange& spread) {
                            check(SpreadOk(spread.spread_bp), Child(path, "spread_bp"),
                                  msg::kSpread);
                          }},
               event.action);
  }
  return errors;
}

}  // namespace gjj::plan

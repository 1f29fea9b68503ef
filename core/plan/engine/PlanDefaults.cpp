#include "gjj/plan/PlanDefaults.h"

#include <algorithm>
#include <utility>

#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj::plan::defaults {

Plan NewPlan(Date start, std::vector<Part> parts, std::string name) {
  Plan plan;
  plan.name = std::move(name);
  plan.start = start;
  plan.accrual = Accrual::Bank;
  plan.parts = std::move(parts);
  return plan;
}

Plan NewPlan(Date today) {
  Part part;
  part.kind = PartKind::Provident;
  part.amount = Fen{600'000} * 100;
  part.months = 360;
  part.method = Method::Installment;
  part.rate = ProvidentRate{Home::First};
  return NewPlan(today, {part});
}

Part NewPart() {
  Part part;
  part.kind = PartKind::Commercial;
  part.amount = Fen{1'000'000} * 100;
  part.months = 360;
  part.method = Method::Installment;
  part.rate = LprRate{LprTenor::FiveYear, 0, Reprice::January};
  return part;
}

Date NewEventDate(const Plan& plan, Date today) {
  const DueCalendar calendar(plan);
  for (long k = 1; k <= rules::kMaxMonths; ++k) {
    if (calendar.Due(k) > today) {
      const long last = plan.parts.empty() ? k : std::max(1, plan.parts.front().months);
      return calendar.Due(std::min(k + 11, std::max(k, last)));
    }
  }
  return plan.start;
}

Date OffsetFrom(const DueCalendar& calendar, bool monthly) {
  const Date first_due = calendar.FirstDue();
  return monthly ? calendar.Due(2)
                 : AddMonths(first_due, 12, static_cast<unsigned>(first_due.day()));
}

}  // namespace gjj::plan::defaults

#include "PlanDates.h"

namespace gjj::plan {

using namespace std::chrono;

Date AddMonths(Date d, int n, unsigned anchor_day) {
  const year_month ym = year_month{d.year(), d.month()} + months{n};
  const unsigned last =
      static_cast<unsigned>(year_month_day_last{ym.year(), month_day_last{ym.month()}}.day());
  return Date{ym.year(), ym.month(), day{anchor_day < last ? anchor_day : last}};
}

Date FirstDue(const Plan& plan) {
  if (plan.first_due) return *plan.first_due;
  return AddMonths(plan.start, 1, static_cast<unsigned>(plan.start.day()));
}

unsigned AnchorDay(const Plan& plan) {
  return static_cast<unsigned>(plan.first_due ? plan.first_due->day() : plan.start.day());
}

Date DueDate(const Plan& plan, long k) {
  return AddMonths(FirstDue(plan), static_cast<int>(k - 1), AnchorDay(plan));
}

}  // namespace gjj::plan

#include "gjj/plan/DueCalendar.h"

#include "gjj/plan/PlanDates.h"

namespace gjj::plan {
namespace {

// The first due date: first_due when the plan gives it, else start plus one month (start's day
// clamped).
Date FirstDueOf(const Plan& plan) {
  if (plan.first_due) return *plan.first_due;
  return AddMonths(plan.start, 1, static_cast<unsigned>(plan.start.day()));
}

// The day every due date is anchored on: first_due's day when the plan gives it, else start's day.
unsigned AnchorDay(const Plan& plan) {
  return static_cast<unsigned>(plan.first_due ? plan.first_due->day() : plan.start.day());
}

}  // namespace

DueCalendar::DueCalendar(const Plan& plan)
    : start_(plan.start), first_due_(FirstDueOf(plan)), anchor_(AnchorDay(plan)) {}

Date DueCalendar::Due(long k) const {
  return AddMonths(first_due_, static_cast<int>(k - 1), anchor_);
}

long DueCalendar::FirstDueOnOrAfter(Date day) const {
  if (day <= first_due_) return 1;
  const int months = (static_cast<int>(day.year()) - static_cast<int>(first_due_.year())) * 12 +
                     static_cast<int>(static_cast<unsigned>(day.month())) -
                     static_cast<int>(static_cast<unsigned>(first_due_.month()));
  // Due date months + 1 falls in the day's month; when it is before the day, the next one is it.
  const long k = months + 1;
  return Due(k) < day ? k + 1 : k;
}

long DueCalendar::FirstPeriodFrom(Date day) const {
  return day <= start_ ? 1 : FirstDueOnOrAfter(day) + 1;
}

}  // namespace gjj::plan

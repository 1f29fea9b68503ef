// A plan's due dates, and where a calendar day falls among them and its periods: period k runs
// from due date k − 1 (the start for k = 1) to due date k. Due date k is k − 1 months after the
// first, on the anchor day (the first due date's day when the plan gives one, else the start's)
// clamped to the month's last day.
#pragma once

#include "gjj/plan/PlanTypes.h"

namespace gjj::plan {

class DueCalendar {
 public:
  explicit DueCalendar(const Plan& plan);

  Date Due(long k) const;  // due date k >= 1
  // The plan's first_due when given, else the start plus one month.
  Date FirstDue() const { return first_due_; }
  // The first due date number on or after the day (1 for any day up to the first due date).
  long FirstDueOnOrAfter(Date day) const;
  // The first period that starts on or after the day (1 for any day up to the start).
  long FirstPeriodFrom(Date day) const;

 private:
  Date start_;
  Date first_due_;
  unsigned anchor_;
};

}  // namespace gjj::plan

// Where a calendar day falls among a plan's due dates and periods: period k runs from due date
// k − 1 (the start for k = 1) to due date k.
#pragma once

#include "PlanTypes.h"

namespace gjj::plan {

class DueCalendar {
 public:
  explicit DueCalendar(const Plan& plan);

  Date Due(long k) const;  // due date k >= 1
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

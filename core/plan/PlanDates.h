// The calendar rules of a plan: month steps clamped to the month's last day, and due dates.
#pragma once

#include "PlanTypes.h"

namespace gjj::plan {

// d plus n months on the given day of month, clamped to the target month's last day.
// AddMonths(2024-01-31, 1, 31) -> 2024-02-29; AddMonths(2024-02-29, 1, 31) -> 2024-03-31.
Date AddMonths(Date d, int n, unsigned anchor_day);

// The plan's first due date: first_due when given, else start plus one month (start's day clamped).
Date FirstDue(const Plan& plan);
// The day every due date is anchored on: first_due's day when the file gives it, else start's day.
unsigned AnchorDay(const Plan& plan);
// Due date k (k >= 1): k-1 months after the first due date, on the anchor day clamped.
Date DueDate(const Plan& plan, long k);

}  // namespace gjj::plan

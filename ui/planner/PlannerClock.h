// What day it is for the planner: "the payment now", the default dates of new plans and events,
// the key figures of copies and printouts. Replaceable, so that tests pick the day.
#pragma once

#include <QDate>
#include <functional>

namespace gjj {

using PlannerClock = std::function<QDate()>;
// An empty clock restores the system's.
void SetPlannerClock(PlannerClock clock);
QDate PlannerToday();

}  // namespace gjj

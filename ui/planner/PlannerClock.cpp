#include "PlannerClock.h"

#include <utility>

namespace gjj {
namespace {

PlannerClock& Clock() {
  static PlannerClock clock;
  return clock;
}

}  // namespace

void SetPlannerClock(PlannerClock clock) {
  Clock() = std::move(clock);
}

QDate PlannerToday() {
  return Clock() ? Clock()() : QDate::currentDate();
}

}  // namespace gjj

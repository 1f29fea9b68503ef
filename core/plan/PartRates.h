// A part's annual rate over time: every setting that fixes it (the start, repricings, table
// changes, rate and spread events) in the order it takes effect. The rate in force on a day is
// the last setting dated on or before that day; a period's rate is the one in force on the day
// the period starts.
#pragma once

#include <cstddef>
#include <vector>

#include "PlanTypes.h"
#include "RateTable.h"

namespace gjj::plan {

struct RateStep {
  Date from;  // rules the periods that start on or after this day
  Rate rate;
  int event = -1;  // the plan event that set it; -1 for the start, a repricing or a table change
};

// The settings of plans.parts[part] up to `horizon` (the last day a period of the part can
// start), ordered so that the last one dated on or before a day is the one in force. An event
// dated before the start counts from the start. Throws std::invalid_argument when the table has
// no rate for a day the part needs one.
std::vector<RateStep> PartRateSteps(const Plan& plan, int part, const RateTable& rates,
                                    Date horizon);

// Walks the steps forward through increasing days.
class RateCursor {
 public:
  explicit RateCursor(const std::vector<RateStep>& steps) : steps_(&steps) {}
  // The step in force on `day`; days must not decrease between calls.
  const RateStep& At(Date day) {
    const auto& steps = *steps_;
    while (next_ < steps.size() && steps[next_].from <= day) ++next_;
    return steps[next_ - 1];
  }

 private:
  const std::vector<RateStep>* steps_;
  std::size_t next_ = 1;  // steps[0] is the start, in force from the first day
};

}  // namespace gjj::plan

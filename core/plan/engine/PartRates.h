// A part's annual rate over time: every setting that fixes it (the start, repricings, table
// changes, rate and spread events) in the order it takes effect. The rate in force on a day is
// the last setting dated on or before that day; a period's rate is the one in force on the day
// the period starts.
#pragma once

#include <vector>

#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan {

struct RateStep {
  Date from;  // rules the periods that start on or after this day
  Rate rate;
  int event = -1;  // the plan event that set it; -1 for the start, a repricing or a table change
};

// The settings of plan.parts[part] up to `horizon` (the last day a period of the part can
// start), ordered so that the last one dated on or before a day is the one in force. An event
// dated before the start counts from the start. Throws std::invalid_argument when the table has
// no rate for a day the part needs one.
std::vector<RateStep> PartRateSteps(const Plan& plan, int part, const RateTable& rates,
                                    Date horizon);

// A part's rates by period: entry j rules the periods from `from_period` up to the next entry's;
// the first entry rules period 1. Where several steps fall before one period's start, the last
// one is kept; a step that leaves the rate as it was is left out.
struct PeriodRate {
  long from_period;
  Rate rate;
  int event = -1;
};

std::vector<PeriodRate> PartPeriodRates(const Plan& plan, int part, const RateTable& rates,
                                        const DueCalendar& calendar);

}  // namespace gjj::plan

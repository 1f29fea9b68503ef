// What the planner starts from: a new plan, a part added to it, and a new event's date and
// values. The user changes them all; they are here so that the window only asks for them.
#pragma once

#include <string>
#include <vector>

#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanTypes.h"

namespace gjj::plan::defaults {

// Every new plan, however it is made (the planner's 新建, the calculator's inputs, a borrowing
// answer): paid out on `start`, with `parts`, its interest counted by days as the bank's bill
// counts it, due dates on the payout day's day of the month.
Plan NewPlan(Date start, std::vector<Part> parts, std::string name = {});

// The planner's 新建, paid out `today`: one provident-fund part, first home, of 600,000.00 yuan
// over 360 months in equal installments.
Plan NewPlan(Date today);

// A part added beside the ones there are: a commercial loan of 1,000,000.00 yuan over 360
// months at the 5-year LPR repriced each January, as most combined loans pair with a
// provident-fund part.
Part NewPart();

// A new prepayment's amount: 10 万元.
inline constexpr Fen kPrepayment = Fen{100'000} * 100;

// The rate a new rate change starts from when no part has a fixed rate of its own: 3.85 %.
inline constexpr Rate kRateChange{38500};

// A new event's date: a year from `today` on a due date, the usual moment people think of
// prepaying. That is the 12th due date after `today` (strictly after: today's own due date is
// past), but no later than the first part's last due date; the first due date after `today`
// once that part has ended; the start when no due date of the longest possible loan is after
// `today`. `today` is the caller's clock.
Date NewEventDate(const Plan& plan, Date today);

// The first day an offset of the accounts may happen when it names none (`from`): the second due
// date for 月冲, one year after the first due date for 年冲.
Date OffsetFrom(const DueCalendar& calendar, bool monthly);

}  // namespace gjj::plan::defaults

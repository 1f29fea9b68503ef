// Questions asked of a computed plan: its key figures and what is due on or after a date. The
// planner's summary, comparison, copies and print all read a result through these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gjj/plan/PlanResult.h"

namespace gjj::plan {

// The accounts' totals to the horizon, as the summary and the comparison show them.
struct AccountFigures {
  std::vector<std::string> who;  // the borrower's first
  Fen interest = 0;              // the accounts' interest
  Fen cash = 0;                  // out of pocket (自付合计)
  std::vector<Fen> balances;     // per account at the horizon
  Fen net = 0;                   // 净支出: cash less the balances at the horizon
};

// The key figures of a plan, for the summary and the comparison of scenarios.
struct KeyFigures {
  Fen first_payment = 0;  // the first due date's payment, all parts; 0 without rows
  // The payment of the first due date on or after `today` and that date; none once the plan
  // has ended.
  std::optional<Fen> current_payment;
  std::optional<Date> current_date;
  Fen interest = 0;
  Fen repayment = 0;  // regular payments plus prepayments: amount plus interest
  Fen prepaid = 0;
  long periods = 0;
  Date last_due;
  Fen saved_interest = 0;  // against the plan without prepayments
  long saved_months = 0;
  std::optional<AccountFigures> accounts;  // a plan with accounts only
};
KeyFigures MakeKeyFigures(const PlanResult& result, Date today);

// The index of the first row due on or after `day`; rows.size() when all are earlier.
std::size_t FirstRowOnOrAfter(const PlanResult& result, Date day);

// A part's rate on the first due date on or after `day` (its last rate once it has ended);
// nullopt when the part has no rows.
std::optional<Rate> PartRateOn(const PlanResult& result, int part, Date day);

}  // namespace gjj::plan

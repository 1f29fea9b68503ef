// The provident-fund accounts run beside the loan, day by day in spans: deposits on their day,
// the base's growth each 1 July, interest by daily balances credited each 30 June and at the
// horizon, and the offsets on due dates. The plan engine calls it once per due date and once at
// the horizon; it never changes the loan except by the yearly prepayments it returns.
#pragma once

#include <chrono>
#include <span>
#include <utility>
#include <vector>

#include "Rounding.h"
#include "gjj/plan/AccountResult.h"
#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanResult.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan {

class AccountBook {
 public:
  // Precondition: plan.accounts is not empty and the deposit series has a rate on every
  // account's first day; throws std::invalid_argument otherwise.
  AccountBook(const Plan& plan, const RateTable& rates, const DueCalendar& calendar);

  bool Yearly() const { return yearly_ != nullptr; }

  // Due date k, after its regular payments and the plan's own prepayments: `payment` and
  // `balance` per part (0 for a part no longer running). Fills `prepay` with the yearly
  // prepayment per part (part, amount), in the order they are to be applied.
  void OnDue(long k, Date due, std::span<const Fen> payment, std::span<const Fen> balance,
             std::vector<std::pair<int, Fen>>& prepay);

  // Runs the accounts to `horizon` and adds the cash of every row of `rows` (the plan's rows,
  // one per OnDue call).
  AccountsResult Finish(Date horizon, const std::vector<PlanRow>& rows);

 private:
  // Days as counts, so the spans between events cost no calendar arithmetic.
  using Day = std::chrono::sys_days;

  struct Ledger {
    const Account* account;
    Day on;
    Fen balance;
    Fen base;
    bool open = false;
    Day next_deposit;
    std::chrono::year_month deposit_month;  // the month of next_deposit
    Fen deposit = 0;                        // each month's, from the base
    Int128 accrued = 0;  // Σ closing balance × rate (e4) × days since the last credit
    Day accrued_to;      // the first day not in `accrued` yet
  };

  void OpenDay();
  void RunUntil(Day day);
  void CloseUntil(Day stop, bool credit);
  Int128 RateDays(Day from, Day to) const;
  void Accrue(Ledger& l, Day to);
  Fen Available() const;
  void Withdraw(Fen amount, Day day);
  AccountYear& Year(Day day) {
    return Year(static_cast<int>(std::chrono::year_month_day{day}.year()));
  }
  AccountYear& Year(int year);
  Fen Selected(std::span<const Fen> per_part) const;

  const std::vector<RateEntry>& deposit_rates_;
  const MonthlyOffset* monthly_ = nullptr;
  const YearlyOffset* yearly_ = nullptr;
  Day from_;
  std::vector<int> parts_;  // the parts an offset pays, in the order it pays them
  std::vector<Ledger> ledgers_;
  Day day_;              // the first day not closed yet
  bool opened_ = false;  // its deposits and growth are done
  Day next_july_;        // the first 1 July after day_ (or on it, before it is opened)
  Day first_day_;
  Fen previous_payment_ = 0;   // the last due date's payment of the parts in parts_
  int yearly_month_done_ = 0;  // year * 12 + month of the last yearly offset
  AccountsResult result_;
};

}  // namespace gjj::plan

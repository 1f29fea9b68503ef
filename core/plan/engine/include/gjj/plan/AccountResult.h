// What the provident-fund accounts did beside the loan: per row what they paid, what came out of
// pocket and their balances; per calendar year the deposits, interest, withdrawals and cash; and
// the totals to the horizon, where scenarios compare in 净支出.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "gjj/plan/PlanTypes.h"

namespace gjj::plan {

// One due date of the plan, beside its PlanRow (same index).
struct AccountRow {
  Fen paid = 0;      // what the accounts paid into this period's payment
  Fen prepaid = 0;   // what they prepaid once a year (not cash)
  Fen returned = 0;  // what `reimburse` returned to the borrower on this date
  Fen cash = 0;  // out of pocket: payment + own prepayments and their interest − paid − returned
  bool counted = false;  // on or after the accounts' first day: in the totals
};

struct AccountYear {
  int year = 0;
  Fen deposits = 0, interest = 0, withdrawals = 0, cash = 0;
};

struct AccountsResult {
  std::vector<std::string> who;  // the accounts' names, the borrower's first
  std::vector<AccountRow> rows;  // one per PlanResult row
  // Each row's balances at the end of its day, per account: who.size() figures a row.
  std::vector<Fen> row_balances;
  std::span<const Fen> Balances(std::size_t row) const {
    return std::span<const Fen>(row_balances).subspan(row * who.size(), who.size());
  }
  Date first_day;  // the earliest account's first day: rows from it count
  // The horizon: the due date after the last one of the plan without its offset. Deposits and
  // interest run to it; a last `reimburse` return counts there as negative cash.
  Date horizon;
  Fen horizon_cash = 0;
  std::vector<Fen> horizon_balances;  // per account, after the last interest credit
  std::vector<AccountYear> years;     // by calendar year, first day to horizon
  Fen deposits = 0, interest = 0, paid = 0, prepaid = 0, returned = 0;
  Fen cash = 0;     // out of pocket over the counted rows and the horizon
  Fen balance = 0;  // the accounts together at the horizon
  Fen net = 0;      // 净支出: cash − balance
};

}  // namespace gjj::plan

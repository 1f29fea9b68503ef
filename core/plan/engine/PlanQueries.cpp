#include "gjj/plan/PlanQueries.h"

#include <algorithm>

namespace gjj::plan {

std::size_t FirstRowOnOrAfter(const PlanResult& result, Date day) {
  const auto it = std::lower_bound(result.rows.begin(), result.rows.end(), day,
                                   [](const PlanRow& row, Date d) { return row.date < d; });
  return static_cast<std::size_t>(it - result.rows.begin());
}

KeyFigures MakeKeyFigures(const PlanResult& result, Date today) {
  KeyFigures f;
  if (!result.rows.empty()) f.first_payment = result.rows.front().payment;
  const std::size_t now = FirstRowOnOrAfter(result, today);
  if (now < result.rows.size()) {
    f.current_payment = result.rows[now].payment;
    f.current_date = result.rows[now].date;
  }
  f.interest = result.total.interest;
  f.prepaid = result.total.prepaid;
  f.repayment = result.total.payment + result.total.prepaid;
  f.periods = result.total.periods;
  f.last_due = result.total.last_due;
  f.saved_interest = result.saved_interest;
  f.saved_months = result.saved_months;
  if (const auto& a = result.accounts)
    f.accounts = AccountFigures{a->who, a->interest, a->cash, a->horizon_balances, a->net};
  return f;
}

std::optional<Rate> PartRateOn(const PlanResult& result, int part, Date day) {
  std::optional<Rate> last;
  for (std::size_t i = FirstRowOnOrAfter(result, day); i < result.rows.size(); ++i) {
    for (const PartRow& p : result.rows[i].parts) {
      if (p.part == part) return p.rate;
    }
  }
  // Ended before `day`: its last rate.
  for (const PlanRow& row : result.rows) {
    for (const PartRow& p : row.parts) {
      if (p.part == part) last = p.rate;
    }
  }
  return last;
}

}  // namespace gjj::plan

#include "AccountBook.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj::plan {

namespace {

using namespace std::chrono;

[[noreturn]] void Fail(const std::string& what) {
  throw std::invalid_argument("plan cannot be computed: " + what);
}

Fen Sum(Fen a, Fen b) {
  Fen sum;
  if (__builtin_add_overflow(a, b, &sum)) Fail("account sums exceed 64 bits");
  return sum;
}

Date Next(Date d) {
  return Date{sys_days{d} + days{1}};
}

long DaysBetween(Date a, Date b) {
  return (sys_days{b} - sys_days{a}).count();
}

// The deposit day of d's month, clamped to the month's last day.
Date DepositDayIn(year_month ym, int deposit_day) {
  const auto last = static_cast<unsigned>((ym / std::chrono::last).day());
  return ym / std::chrono::day{std::min(static_cast<unsigned>(deposit_day), last)};
}

// The first deposit day on or after `on`.
Date FirstDeposit(Date on, int deposit_day) {
  const year_month ym = on.year() / on.month();
  const Date here = DepositDayIn(ym, deposit_day);
  return on <= here ? here : DepositDayIn(ym + months{1}, deposit_day);
}

// The first 1 July after the day.
Date NextJulyFirst(Date d) {
  const Date here = d.year() / July / 1;
  return d < here ? here : (d.year() + years{1}) / July / 1;
}

bool JuneThirtieth(Date d) {
  return d.month() == June && d.day() == std::chrono::day{30};
}

// One side of a deposit: base × share, to the whole yuan or to the fen, halves up.
Fen DepositSide(Fen base, std::int64_t share_e4, DepositRounding rounding) {
  const Int128 product = static_cast<Int128>(base) * share_e4;
  if (rounding == DepositRounding::Fen)
    return static_cast<Fen>(RoundHalfAwayFromZero<Int128>(product, rules::kShareScale));
  return static_cast<Fen>(RoundHalfAwayFromZero<Int128>(product, rules::kShareScale * 100) * 100);
}

}  // namespace

AccountBook::AccountBook(const Plan& plan, const RateTable& rates, const DueCalendar& calendar)
    : plan_(plan), deposit_rates_(rates.series[static_cast<std::size_t>(Series::Deposit)]) {
  if (plan.accounts.empty() || plan.accounts.size() > rules::kMaxAccounts)
    Fail("one or two accounts");
  ledgers_.reserve(plan.accounts.size());
  Date latest_on = plan.start;
  for (std::size_t a = 0; a < plan.accounts.size(); ++a) {
    const Account& account = plan.accounts[a];
    const Date on = account.on.value_or(plan.start);
    if (!on.ok() || !rates.InForce(Series::Deposit, on))
      Fail("no deposit rate on an account's day");
    if (account.deposit_day < 1 || account.deposit_day > 31) Fail("deposit day out of range");
    result_.who.push_back(account.who);
    ledgers_.push_back({&account, on, account.balance, account.base, false,
                        FirstDeposit(on, account.deposit_day), 0});
    if (a == 0 || on < first_day_) first_day_ = on;
    if (a == 0 || latest_on < on) latest_on = on;
  }
  day_ = first_day_;
  result_.first_day = first_day_;
  if (plan.offset) {
    monthly_ = std::get_if<MonthlyOffset>(&*plan.offset);
    yearly_ = std::get_if<YearlyOffset>(&*plan.offset);
    const OffsetParts which = monthly_ ? monthly_->parts : yearly_->parts;
    const std::optional<Date> from = monthly_ ? monthly_->from : yearly_->from;
    const Date first_due = calendar.FirstDue();
    const Date default_from =
        monthly_ ? calendar.Due(2)
                 : AddMonths(first_due, 12, static_cast<unsigned>(first_due.day()));
    // An offset cannot start before every account has its balance.
    from_ = std::max(from.value_or(default_from), latest_on);
    for (const PartKind kind : {PartKind::Provident, PartKind::Commercial}) {
      if (kind == PartKind::Commercial && which == OffsetParts::Provident) break;
      for (std::size_t p = 0; p < plan.parts.size(); ++p)
        if (plan.parts[p].kind == kind) parts_.push_back(static_cast<int>(p));
    }
  }
}

AccountYear& AccountBook::Year(Date day) {
  const int year = static_cast<int>(day.year());
  std::vector<AccountYear>& years = result_.years;
  if (years.empty()) years.push_back({static_cast<int>(first_day_.year())});
  while (years.back().year < year) years.push_back({years.back().year + 1});
  return years[static_cast<std::size_t>(year - years.front().year)];
}

Int128 AccountBook::RateDays(Date from, Date to) const {
  // The entry in force on `from`, then every entry that takes over before `to`.
  auto next = std::upper_bound(deposit_rates_.begin(), deposit_rates_.end(), from,
                               [](Date d, const RateEntry& e) { return d < e.effective; });
  Rate rate = std::prev(next)->annual;
  Int128 sum = 0;
  for (; next != deposit_rates_.end() && next->effective < to; ++next) {
    sum += Int128{rate.e4} * DaysBetween(from, next->effective);
    from = next->effective;
    rate = next->annual;
  }
  return sum + Int128{rate.e4} * DaysBetween(from, to);
}

void AccountBook::OpenDay() {
  if (opened_) return;
  opened_ = true;
  for (Ledger& l : ledgers_) {
    if (!l.open && l.on == day_) l.open = true;
    if (!l.open) continue;
    const Account& a = *l.account;
    if (a.growth_e4 != 0 && day_.month() == July && day_.day() == std::chrono::day{1} &&
        l.on < day_) {
      const Int128 grown = RoundHalfAwayFromZero<Int128>(
          static_cast<Int128>(l.base) * (rules::kShareScale + a.growth_e4), rules::kShareScale);
      // A base growing past the largest amount a plan holds stays there, so no sum can leave
      // 64 bits however long the plan.
      l.base = static_cast<Fen>(std::min<Int128>(grown, rules::kMaxAmountFen));
    }
    if (l.next_deposit == day_) {
      const Fen deposit = DepositSide(l.base, a.personal_e4, a.rounding) +
                          DepositSide(l.base, a.employer_e4, a.rounding);
      l.balance = Sum(l.balance, deposit);
      result_.deposits = Sum(result_.deposits, deposit);
      Year(day_).deposits += deposit;
      const year_month ym = day_.year() / day_.month();
      l.next_deposit = DepositDayIn(ym + months{1}, a.deposit_day);
    }
  }
}

// Closes the days from day_ to `stop` (not included), over which no balance changes; credits
// the interest when they include 30 June, or at the end of them when `credit`.
void AccountBook::CloseUntil(Date stop, bool credit) {
  const Int128 rate_days = RateDays(day_, stop);
  const Date last = Date{sys_days{stop} - days{1}};
  credit = credit || NextJulyFirst(day_) <= stop;  // the days include 30 June
  for (Ledger& l : ledgers_) {
    if (!l.open) continue;
    l.accrued += static_cast<Int128>(l.balance) * rate_days;
    if (!credit) continue;
    const Fen interest =
        static_cast<Fen>(RoundHalfAwayFromZero<Int128>(l.accrued, Int128{36000} * kRateScale));
    l.accrued = 0;
    l.balance = Sum(l.balance, interest);
    result_.interest = Sum(result_.interest, interest);
    Year(last).interest += interest;
  }
  day_ = stop;
  opened_ = false;
}

// Closes every day before `day` and opens `day` itself (its growth and deposits).
void AccountBook::RunUntil(Date day) {
  for (;;) {
    if (day < day_) return;
    OpenDay();
    if (day_ == day) return;
    Date stop = std::min(day, NextJulyFirst(day_));
    for (const Ledger& l : ledgers_) stop = std::min(stop, l.open ? l.next_deposit : l.on);
    CloseUntil(stop, false);
  }
}

Fen AccountBook::Available() const {
  Fen available = 0;
  for (const Ledger& l : ledgers_)
    if (l.open) available = Sum(available, std::max<Fen>(0, l.balance - l.account->reserve));
  return available;
}

// Takes `amount` (at most Available()) from the accounts, the borrower's first.
void AccountBook::Withdraw(Fen amount, Date day) {
  if (amount <= 0) return;
  Year(day).withdrawals += amount;
  for (Ledger& l : ledgers_) {
    if (!l.open) continue;
    const Fen take = std::min(amount, std::max<Fen>(0, l.balance - l.account->reserve));
    l.balance -= take;
    amount -= take;
  }
}

Fen AccountBook::Selected(std::span<const Fen> per_part) const {
  Fen sum = 0;
  for (const int p : parts_) sum = Sum(sum, per_part[static_cast<std::size_t>(p)]);
  return sum;
}

void AccountBook::OnDue(long k, Date due, std::span<const Fen> payment,
                        std::span<const Fen> balance, std::vector<std::pair<int, Fen>>& prepay) {
  prepay.clear();
  RunUntil(due);
  AccountRow& row = rows_.emplace_back();
  const bool today = due == day_;  // the accounts have begun
  const Fen p = Selected(payment);
  if (today && monthly_ && from_ <= due) {
    const Fen available = Available();
    switch (monthly_->mode) {
      case MonthlyMode::Partial:
        row.paid = std::min(p, available);
        break;
      case MonthlyMode::AllOrNothing:
        row.paid = available >= p ? p : 0;
        break;
      case MonthlyMode::Fixed:
        row.paid = std::min({monthly_->amount, p, available});
        break;
      case MonthlyMode::Reimburse:
        if (k >= 2) row.returned = std::min(previous_payment_, available);
        break;
    }
    Withdraw(row.paid + row.returned, due);
  }
  previous_payment_ = p;
  const int month = static_cast<int>(due.year()) * 12 + static_cast<int>(unsigned(due.month()));
  if (today && yearly_ && from_ <= due && month != yearly_month_done_ &&
      std::find(yearly_->months.begin(), yearly_->months.end(),
                static_cast<int>(unsigned(due.month()))) != yearly_->months.end()) {
    yearly_month_done_ = month;
    const Fen installment = yearly_->installment_first ? p : 0;
    const Fen y = std::min(Available(), Sum(installment, Selected(balance)));
    row.paid = std::min(y, installment);
    Fen rest = y - row.paid;
    if (rest < yearly_->min) rest = 0;
    row.prepaid = rest;
    Withdraw(row.paid + rest, due);
    for (const int part : parts_) {
      const Fen amount = std::min(rest, balance[static_cast<std::size_t>(part)]);
      if (amount <= 0) continue;
      prepay.emplace_back(part, amount);
      rest -= amount;
    }
  }
  if (today && JuneThirtieth(due)) {
    OpenDay();
    CloseUntil(Next(due), true);
  }
  row.balances.reserve(ledgers_.size());
  for (const Ledger& l : ledgers_) row.balances.push_back(l.balance);
}

AccountsResult AccountBook::Finish(Date horizon, const std::vector<PlanRow>& rows) {
  if (rows.size() != rows_.size()) Fail("account rows out of step");
  AccountsResult& out = result_;
  Fen returned = 0;
  if (first_day_ <= horizon) {
    RunUntil(horizon);
    // The last due date's payment comes back at the horizon.
    if (monthly_ && monthly_->mode == MonthlyMode::Reimburse && from_ <= horizon) {
      returned = std::min(previous_payment_, Available());
      Withdraw(returned, horizon);
    }
    CloseUntil(Next(horizon), true);
  }
  out.horizon = horizon;
  out.horizon_cash = -returned;
  out.returned = returned;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlanRow& row = rows[i];
    AccountRow& a = rows_[i];
    Fen prepaid = 0, prepaid_interest = 0;
    for (const PartRow& part : row.parts) {
      prepaid = Sum(prepaid, part.prepaid);
      prepaid_interest = Sum(prepaid_interest, part.prepaid_interest);
    }
    // The accounts' prepayment is not cash; the plan's own prepayments and their interest are.
    a.cash = Sum(Sum(row.payment, prepaid - a.prepaid), prepaid_interest) - a.paid - a.returned;
    a.counted = first_day_ <= row.date;
    out.paid = Sum(out.paid, a.paid);
    out.prepaid = Sum(out.prepaid, a.prepaid);
    out.returned = Sum(out.returned, a.returned);
    if (!a.counted) continue;
    out.cash = Sum(out.cash, a.cash);
    Year(row.date).cash += a.cash;
  }
  if (first_day_ <= horizon) {
    out.cash = Sum(out.cash, out.horizon_cash);
    Year(horizon).cash += out.horizon_cash;
  }
  out.rows = std::move(rows_);
  for (const Ledger& l : ledgers_) {
    out.horizon_balances.push_back(l.balance);
    out.balance = Sum(out.balance, l.balance);
  }
  out.net = out.cash - out.balance;
  return std::move(result_);
}

}  // namespace gjj::plan

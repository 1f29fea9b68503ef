#include "AccountBook.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanDefaults.h"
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

// The deposit day in a month, clamped to the month's last day.
sys_days DepositDayIn(year_month ym, int deposit_day) {
  const auto last = static_cast<unsigned>((ym / std::chrono::last).day());
  return sys_days{ym / std::chrono::day{std::min(static_cast<unsigned>(deposit_day), last)}};
}

// The first 1 July on or after the day.
sys_days JulyFirstFrom(sys_days d) {
  const year_month_day ymd{d};
  const sys_days here{ymd.year() / July / 1};
  return d <= here ? here : sys_days{(ymd.year() + years{1}) / July / 1};
}

// One side of a deposit: base × share, to the whole yuan or to the fen, halves up. A base of at
// most the largest amount times a share of at most 1 stays far inside 64 bits.
Fen DepositSide(Fen base, std::int64_t share_e4, DepositRounding rounding) {
  const Fen product = base * share_e4;
  if (rounding == DepositRounding::Fen)
    return RoundHalfAwayFromZero<Fen>(product, rules::kShareScale);
  return RoundHalfAwayFromZero<Fen>(product, rules::kShareScale * 100) * 100;
}

Fen MonthlyDeposit(const Account& a, Fen base) {
  return DepositSide(base, a.personal_e4, a.rounding) +
         DepositSide(base, a.employer_e4, a.rounding);
}

}  // namespace

AccountBook::AccountBook(const Plan& plan, const RateTable& rates, const DueCalendar& calendar)
    : deposit_rates_(rates.series[static_cast<std::size_t>(Series::Deposit)]) {
  if (plan.accounts.empty() || plan.accounts.size() > rules::kMaxAccounts)
    Fail("one or two accounts");
  ledgers_.reserve(plan.accounts.size());
  Date first = plan.start, latest = plan.start;
  for (std::size_t a = 0; a < plan.accounts.size(); ++a) {
    const Account& account = plan.accounts[a];
    const Date on = account.on.value_or(plan.start);
    if (!on.ok() || !rates.InForce(Series::Deposit, on))
      Fail("no deposit rate on an account's day");
    if (account.deposit_day < 1 || account.deposit_day > 31) Fail("deposit day out of range");
    result_.who.push_back(account.who);
    year_month month = on.year() / on.month();
    if (DepositDayIn(month, account.deposit_day) < sys_days{on}) month += months{1};
    const auto share_ok = [](std::int64_t e4) { return e4 >= 0 && e4 <= rules::kShareScale; };
    if (account.base < 0 || account.base > rules::kMaxAmountFen || !share_ok(account.personal_e4) ||
        !share_ok(account.employer_e4) || !share_ok(account.growth_e4))
      Fail("account figures out of range");
    ledgers_.push_back({&account, sys_days{on}, account.balance, account.base, false,
                        DepositDayIn(month, account.deposit_day), month,
                        MonthlyDeposit(account, account.base), 0, sys_days{on}});
    if (a == 0 || on < first) first = on;
    if (a == 0 || latest < on) latest = on;
  }
  first_day_ = day_ = sys_days{first};
  next_july_ = JulyFirstFrom(day_);
  result_.first_day = first;
  if (plan.offset) {
    monthly_ = std::get_if<MonthlyOffset>(&*plan.offset);
    yearly_ = std::get_if<YearlyOffset>(&*plan.offset);
    const OffsetParts which = monthly_ ? monthly_->parts : yearly_->parts;
    const std::optional<Date> from = monthly_ ? monthly_->from : yearly_->from;
    // An offset cannot start before every account has its balance.
    from_ = sys_days{
        std::max(from.value_or(defaults::OffsetFrom(calendar, monthly_ != nullptr)), latest)};
    for (const PartKind kind : {PartKind::Provident, PartKind::Commercial}) {
      if (kind == PartKind::Commercial && which == OffsetParts::Provident) break;
      for (std::size_t p = 0; p < plan.parts.size(); ++p)
        if (plan.parts[p].kind == kind) parts_.push_back(static_cast<int>(p));
    }
  }
  int longest = 0;
  for (const Part& part : plan.parts) longest = std::max(longest, part.months);
  result_.rows.reserve(static_cast<std::size_t>(longest));
  result_.row_balances.reserve(static_cast<std::size_t>(longest) * ledgers_.size());
  result_.years.reserve(static_cast<std::size_t>(longest / 12 + 3));
  result_.years.push_back({static_cast<int>(first.year())});
}

AccountYear& AccountBook::Year(int year) {
  std::vector<AccountYear>& years = result_.years;
  while (years.back().year < year) years.push_back({years.back().year + 1});
  return years[static_cast<std::size_t>(year - years.front().year)];
}

// Σ rate × days from `from` (counted) to `to` (not counted), the rate of each day.
Int128 AccountBook::RateDays(Day from, Day to) const {
  // The entry in force on `from`, then every entry that takes over before `to`.
  auto next = std::upper_bound(deposit_rates_.begin() + 1, deposit_rates_.end(), from,
                               [](Day d, const RateEntry& e) { return d < Day{e.effective}; });
  Int128 sum = 0;
  Rate rate = std::prev(next)->annual;
  for (; next != deposit_rates_.end() && Day{next->effective} < to; ++next) {
    sum += Int128{rate.e4} * (Day{next->effective} - from).count();
    from = Day{next->effective};
    rate = next->annual;
  }
  return sum + Int128{rate.e4} * (to - from).count();
}

// Counts the account's closing balance of every day before `to` not counted yet: called before
// its balance changes, so each span is counted at the balance it had.
void AccountBook::Accrue(Ledger& l, Day to) {
  if (!(l.accrued_to < to)) return;
  l.accrued += static_cast<Int128>(l.balance) * RateDays(l.accrued_to, to);
  l.accrued_to = to;
}

void AccountBook::OpenDay() {
  if (opened_) return;
  opened_ = true;
  const bool july_first = day_ == next_july_;
  for (Ledger& l : ledgers_) {
    if (!l.open && l.on == day_) {
      l.open = true;
      l.accrued_to = day_;
    }
    if (!l.open) continue;
    const Account& a = *l.account;
    if (july_first && a.growth_e4 != 0 && l.on < day_) {
      const Int128 grown = RoundHalfAwayFromZero<Int128>(
          static_cast<Int128>(l.base) * (rules::kShareScale + a.growth_e4), rules::kShareScale);
      // A base growing past the largest amount a plan holds stays there, so no sum can leave
      // 64 bits however long the plan.
      l.base = static_cast<Fen>(std::min<Int128>(grown, rules::kMaxAmountFen));
      l.deposit = MonthlyDeposit(a, l.base);
    }
    if (l.next_deposit == day_) {
      Accrue(l, day_);
      l.balance = Sum(l.balance, l.deposit);
      result_.deposits = Sum(result_.deposits, l.deposit);
      Year(static_cast<int>(l.deposit_month.year())).deposits += l.deposit;
      l.deposit_month += months{1};
      l.next_deposit = DepositDayIn(l.deposit_month, a.deposit_day);
    }
  }
}

// Moves on to `stop`, the days before it closed; credits the interest at the end of the last of
// them when they include 30 June, or when `credit`.
void AccountBook::CloseUntil(Day stop, bool credit) {
  credit = credit || (day_ < next_july_ && next_july_ <= stop);  // the days include 30 June
  if (credit) {
    const Day last = stop - days{1};
    for (Ledger& l : ledgers_) {
      if (!l.open) continue;
      Accrue(l, stop);
      const Fen interest =
          static_cast<Fen>(RoundHalfAwayFromZero<Int128>(l.accrued, Int128{36000} * kRateScale));
      l.accrued = 0;
      l.balance = Sum(l.balance, interest);
      result_.interest = Sum(result_.interest, interest);
      Year(last).interest += interest;
    }
  }
  day_ = stop;
  opened_ = false;
  if (next_july_ < day_) next_july_ = JulyFirstFrom(day_);
}

// Closes every day before `day` and opens `day` itself (its growth and deposits).
void AccountBook::RunUntil(Day day) {
  for (;;) {
    if (day < day_) return;
    OpenDay();
    if (day_ == day) return;
    // The next day on which anything happens: a deposit, an account's first day, 1 July.
    Day stop = std::min(day, next_july_ == day_ ? JulyFirstFrom(day_ + days{1}) : next_july_);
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
void AccountBook::Withdraw(Fen amount, Day day) {
  if (amount <= 0) return;
  Year(day).withdrawals += amount;
  for (Ledger& l : ledgers_) {
    if (!l.open) continue;
    const Fen take = std::min(amount, std::max<Fen>(0, l.balance - l.account->reserve));
    if (take == 0) continue;
    Accrue(l, day);
    l.balance -= take;
    amount -= take;
  }
}

Fen AccountBook::Selected(std::span<const Fen> per_part) const {
  Fen sum = 0;
  for (const int p : parts_) sum = Sum(sum, per_part[static_cast<std::size_t>(p)]);
  return sum;
}

void AccountBook::OnDue(long k, Date due_date, std::span<const Fen> payment,
                        std::span<const Fen> balance, std::vector<std::pair<int, Fen>>& prepay) {
  prepay.clear();
  const Day due{due_date};
  RunUntil(due);
  AccountRow& row = result_.rows.emplace_back();
  const bool today = due == day_;  // the accounts have begun
  const Fen p = parts_.empty() ? 0 : Selected(payment);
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
  if (today && yearly_ && from_ <= due) {
    const int month = static_cast<int>(due_date.year()) * 12 +
                      static_cast<int>(static_cast<unsigned>(due_date.month()));
    const int in_year = static_cast<int>(static_cast<unsigned>(due_date.month()));
    if (month != yearly_month_done_ && std::find(yearly_->months.begin(), yearly_->months.end(),
                                                 in_year) != yearly_->months.end()) {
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
  }
  // A due date on 30 June shows the balance after that day's credit.
  if (today && next_july_ == due + days{1}) CloseUntil(due + days{1}, true);
  for (const Ledger& l : ledgers_) result_.row_balances.push_back(l.balance);
}

AccountsResult AccountBook::Finish(Date horizon_date, const std::vector<PlanRow>& rows) {
  AccountsResult& out = result_;
  if (rows.size() != out.rows.size()) Fail("account rows out of step");
  const Day horizon{horizon_date};
  Fen returned = 0;
  if (first_day_ <= horizon) {
    RunUntil(horizon);
    // The last due date's payment comes back at the horizon.
    if (monthly_ && monthly_->mode == MonthlyMode::Reimburse && from_ <= horizon) {
      returned = std::min(previous_payment_, Available());
      Withdraw(returned, horizon);
    }
    CloseUntil(horizon + days{1}, true);
  }
  out.horizon = horizon_date;
  out.horizon_cash = -returned;
  out.returned = returned;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlanRow& row = rows[i];
    AccountRow& a = out.rows[i];
    Fen prepaid = 0, prepaid_interest = 0;
    for (const PartRow& part : row.parts) {
      prepaid = Sum(prepaid, part.prepaid);
      prepaid_interest = Sum(prepaid_interest, part.prepaid_interest);
    }
    // The accounts' prepayment is not cash; the plan's own prepayments and their interest are.
    a.cash = Sum(Sum(row.payment, prepaid - a.prepaid), prepaid_interest) - a.paid - a.returned;
    a.counted = out.first_day <= row.date;
    out.paid = Sum(out.paid, a.paid);
    out.prepaid = Sum(out.prepaid, a.prepaid);
    out.returned = Sum(out.returned, a.returned);
    if (!a.counted) continue;
    out.cash = Sum(out.cash, a.cash);
    Year(static_cast<int>(row.date.year())).cash += a.cash;
  }
  if (first_day_ <= horizon) {
    out.cash = Sum(out.cash, out.horizon_cash);
    Year(horizon).cash += out.horizon_cash;
  }
  for (const Ledger& l : ledgers_) {
    out.horizon_balances.push_back(l.balance);
    out.balance = Sum(out.balance, l.balance);
  }
  out.net = out.cash - out.balance;
  return std::move(result_);
}

}  // namespace gjj::plan

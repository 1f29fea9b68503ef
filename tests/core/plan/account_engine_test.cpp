// The provident-fund accounts beside the loan. Figures are worked out by hand in the comments,
// and every plan is also run through a small model written here that walks the accounts one day
// at a time, so the engine's spans, its ordering within a day and its roundings are checked
// against a plain reading of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "PlanTestSupport.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan::testing {
namespace {

using namespace std::chrono;

constexpr Fen Y(std::int64_t yuan) {
  return yuan * 100;
}

RateTable Rates() {
  RateTable t = RealRates();
  t.series[static_cast<std::size_t>(Series::Deposit)].push_back({Day("2016-02-21"), Rate{15000}});
  return t;
}

Account MakeAccount(const char* who, Fen balance, Fen base, std::int64_t personal_e4,
                    std::int64_t employer_e4, int deposit_day) {
  Account a;
  a.who = who;
  a.balance = balance;
  a.base = base;
  a.personal_e4 = personal_e4;
  a.employer_e4 = employer_e4;
  a.deposit_day = deposit_day;
  a.rounding = DepositRounding::Fen;
  return a;
}

// A loan of 1,000.00 a month at 0 %: its figures are plain, so the account's stand out.
Plan ZeroRateLoan(const char* start, int months) {
  Plan plan;
  plan.start = Day(start);
  plan.parts.push_back(Fixed(Y(1000) * months, months, Method::Principal, 0));
  return plan;
}

// ---- The model: one day at a time. ----

struct ModelOut {
  std::vector<Fen> paid, prepaid, returned, cash;  // per row
  std::vector<std::vector<Fen>> balances;          // per row, per account
  std::vector<Fen> final_balances;
  Fen interest = 0, deposits = 0, horizon_return = 0, cash_total = 0;
};

__extension__ using Wide = __int128;

Fen RoundHalfUp(Wide n, Wide d) {
  return static_cast<Fen>((n + d / 2) / d);
}

// Runs the accounts over the engine's loan rows: the loan figures are the engine's, everything
// the accounts do is the model's own. For a yearly offset it also checks that the engine's
// prepayment is the model's.
ModelOut Model(const Plan& plan, const PlanResult& r, const RateTable& rates) {
  const auto& accounts = plan.accounts;
  const std::size_t n = accounts.size();
  std::vector<Fen> balance(n), base(n);
  std::vector<Wide> accrued(n, 0);
  std::vector<Date> on(n);
  Date first = Date{year{9999}, January, day{1}}, latest = plan.start;
  for (std::size_t a = 0; a < n; ++a) {
    balance[a] = accounts[a].balance;
    base[a] = accounts[a].base;
    on[a] = accounts[a].on.value_or(plan.start);
    first = std::min(first, on[a]);
    latest = std::max(latest, on[a]);
  }
  const Date horizon = r.accounts->horizon;
  const auto* monthly = plan.offset ? std::get_if<MonthlyOffset>(&*plan.offset) : nullptr;
  const auto* yearly = plan.offset ? std::get_if<YearlyOffset>(&*plan.offset) : nullptr;
  Date from = horizon;
  std::vector<int> parts;
  if (plan.offset) {
    const auto given = monthly ? monthly->from : yearly->from;
    const Date first_due = r.rows.front().date;
    const Date fallback =
        monthly ? r.rows.at(1).date
                : Date{first_due.year() + years{1}, first_due.month(), first_due.day()};
    from = std::max(given.value_or(fallback), latest);
    const OffsetParts which = monthly ? monthly->parts : yearly->parts;
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t p = 0; p < plan.parts.size(); ++p)
        if ((plan.parts[p].kind == PartKind::Provident) == (pass == 0) &&
            (pass == 0 || which == OffsetParts::All))
          parts.push_back(static_cast<int>(p));
  }
  const auto available = [&](Date d) {
    Fen sum = 0;
    for (std::size_t a = 0; a < n; ++a)
      if (on[a] <= d) sum += std::max<Fen>(0, balance[a] - accounts[a].reserve);
    return sum;
  };
  const auto withdraw = [&](Fen x, Date d) {
    for (std::size_t a = 0; a < n && x > 0; ++a) {
      if (d < on[a]) continue;
      const Fen take = std::min(x, std::max<Fen>(0, balance[a] - accounts[a].reserve));
      balance[a] -= take;
      x -= take;
    }
  };
  const auto side = [](Fen b, std::int64_t share, DepositRounding rounding) {
    const Wide product = static_cast<Wide>(b) * share;
    return rounding == DepositRounding::Fen ? RoundHalfUp(product, 10000)
                                            : RoundHalfUp(product, 1000000) * 100;
  };
  ModelOut out;
  const std::size_t rows = r.rows.size();
  out.paid.assign(rows, 0);
  out.prepaid.assign(rows, 0);
  out.returned.assign(rows, 0);
  out.cash.assign(rows, 0);
  out.balances.assign(rows, {});
  Fen previous_p = 0;
  int yearly_done = 0;
  std::size_t k = 0;
  for (Date d = first; d <= horizon; d = Date{sys_days{d} + days{1}}) {
    for (std::size_t a = 0; a < n; ++a) {
      if (d < on[a]) continue;
      const Account& acc = accounts[a];
      if (d.month() == July && d.day() == day{1} && on[a] < d && acc.growth_e4 != 0)
        base[a] = RoundHalfUp(static_cast<Wide>(base[a]) * (10000 + acc.growth_e4), 10000);
      const unsigned last = static_cast<unsigned>((d.year() / d.month() / std::chrono::last).day());
      if (static_cast<unsigned>(d.day()) == std::min<unsigned>(acc.deposit_day, last)) {
        const Fen deposit = side(base[a], acc.personal_e4, acc.rounding) +
                            side(base[a], acc.employer_e4, acc.rounding);
        balance[a] += deposit;
        out.deposits += deposit;
      }
    }
    while (k < rows && r.rows[k].date < d) ++k;
    const bool due = k < rows && r.rows[k].date == d;
    if (due && first <= d) {
      const PlanRow& row = r.rows[k];
      Fen p = 0, remaining = 0, account_prepaid = 0;
      for (const int part : parts)
        for (const PartRow& pr : row.parts)
          if (pr.part == part) {
            p += pr.payment;
            remaining += pr.remaining;
          }
      for (const RowNote& note : row.notes)
        if (note.kind == NoteKind::AccountPrepay) account_prepaid += note.amount;
      if (monthly && from <= d) {
        const Fen av = available(d);
        switch (monthly->mode) {
          case MonthlyMode::Partial:
            out.paid[k] = std::min(p, av);
            break;
          case MonthlyMode::AllOrNothing:
            out.paid[k] = av >= p ? p : 0;
            break;
          case MonthlyMode::Fixed:
            out.paid[k] = std::min({monthly->amount, p, av});
            break;
          case MonthlyMode::Reimburse:
            if (k > 0) out.returned[k] = std::min(previous_p, av);
            break;
        }
        withdraw(out.paid[k] + out.returned[k], d);
      }
      const int month = static_cast<int>(d.year()) * 12 + static_cast<int>(unsigned(d.month()));
      if (yearly && from <= d && month != yearly_done &&
          std::count(yearly->months.begin(), yearly->months.end(),
                     static_cast<int>(unsigned(d.month())))) {
        yearly_done = month;
        const Fen installment = yearly->installment_first ? p : 0;
        // The loan's balance before the accounts' prepayment.
        const Fen y = std::min(available(d), installment + remaining + account_prepaid);
        out.paid[k] = std::min(y, installment);
        const Fen rest = y - out.paid[k] < yearly->min ? 0 : y - out.paid[k];
        out.prepaid[k] = rest;
        EXPECT_EQ(rest, account_prepaid) << DateText(d);
        withdraw(out.paid[k] + rest, d);
      }
      previous_p = p;
    } else if (due) {
      Fen p = 0;
      for (const int part : parts)
        for (const PartRow& pr : r.rows[k].parts)
          if (pr.part == part) p += pr.payment;
      previous_p = p;
    }
    if (d == horizon && monthly && monthly->mode == MonthlyMode::Reimburse && from <= d) {
      out.horizon_return = std::min(previous_p, available(d));
      withdraw(out.horizon_return, d);
    }
    const bool credit = (d.month() == June && d.day() == day{30}) || d == horizon;
    for (std::size_t a = 0; a < n; ++a) {
      if (d < on[a]) continue;
      accrued[a] += static_cast<Wide>(balance[a]) * rates.InForce(Series::Deposit, d)->e4;
      if (!credit) continue;
      const Fen interest = RoundHalfUp(accrued[a], static_cast<Wide>(36000) * 10000);
      balance[a] += interest;
      out.interest += interest;
      accrued[a] = 0;
    }
    if (due) out.balances[k] = balance;
  }
  for (std::size_t i = 0; i < rows; ++i) {
    const PlanRow& row = r.rows[i];
    Fen own = 0;
    for (const PartRow& pr : row.parts) own += pr.prepaid + pr.prepaid_interest;
    out.cash[i] = row.payment + own - out.prepaid[i] - out.paid[i] - out.returned[i];
    if (first <= row.date) out.cash_total += out.cash[i];
  }
  out.cash_total -= out.horizon_return;
  out.final_balances = balance;
  return out;
}

// The engine against the model, row by row and in total.
void ExpectModel(const Plan& plan, const PlanResult& r, const RateTable& rates = Rates()) {
  ASSERT_TRUE(r.accounts.has_value());
  const AccountsResult& a = *r.accounts;
  const ModelOut m = Model(plan, r, rates);
  ASSERT_EQ(a.rows.size(), r.rows.size());
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1) + " " + DateText(r.rows[i].date));
    EXPECT_EQ(a.rows[i].paid, m.paid[i]);
    EXPECT_EQ(a.rows[i].prepaid, m.prepaid[i]);
    EXPECT_EQ(a.rows[i].returned, m.returned[i]);
    EXPECT_EQ(a.rows[i].cash, m.cash[i]);
    if (a.rows[i].counted) {
      EXPECT_EQ(std::vector<Fen>(a.Balances(i).begin(), a.Balances(i).end()), m.balances[i]);
    }
  }
  EXPECT_EQ(a.horizon_balances, m.final_balances);
  EXPECT_EQ(a.interest, m.interest);
  EXPECT_EQ(a.deposits, m.deposits);
  EXPECT_EQ(a.horizon_cash, -m.horizon_return);
  EXPECT_EQ(a.cash, m.cash_total);
  Fen sum = 0;
  for (const Fen b : m.final_balances) sum += b;
  EXPECT_EQ(a.balance, sum);
  EXPECT_EQ(a.net, m.cash_total - sum);
  // The years add up to the totals.
  Fen deposits = 0, interest = 0, cash = 0;
  for (const AccountYear& y : a.years) {
    deposits += y.deposits;
    interest += y.interest;
    cash += y.cash;
  }
  EXPECT_EQ(deposits, a.deposits);
  EXPECT_EQ(interest, a.interest);
  EXPECT_EQ(cash, a.cash);
}

const AccountYear* YearOf(const AccountsResult& a, int year) {
  for (const AccountYear& y : a.years)
    if (y.year == year) return &y;
  return nullptr;
}

// ---- Deposits ----

// Base 8,345.67 at 7 % + 5 %: 584.1969 and 417.2835, so 584 + 417 = 1,001 by the yuan and
// 584.20 + 417.28 = 1,001.48 by the fen. On 1 July the base grows 5 %: round(8,762.9535) =
// 8,762.95, giving 613.4065 and 438.1475: 613 + 438 = 1,051, or 613.41 + 438.15 = 1,051.56.
// Deposits on the 31st, clamped: 31 May, 30 June, then 31 July to 31 December, and 31 January.
TEST(AccountDeposits, BothRoundingsAndTheBaseGrowingOnFirstJuly) {
  const struct {
    DepositRounding rounding;
    Fen year2027, year2028;
  } cases[] = {
      {DepositRounding::Yuan, Y(2 * 1001 + 6 * 1051), Y(1051)},
      {DepositRounding::Fen, 2 * 100148 + 6 * 105156, 105156},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rounding));
    Plan plan = ZeroRateLoan("2027-01-15", 12);
    Account a = MakeAccount("借款人", 0, 834567, 700, 500, 31);
    a.on = Day("2027-05-01");
    a.growth_e4 = 500;
    a.rounding = c.rounding;
    plan.accounts = {a};
    const PlanResult r = RunPlan(plan, Rates());
    ASSERT_TRUE(r.accounts);
    EXPECT_EQ(r.accounts->horizon, Day("2028-02-15"));
    EXPECT_EQ(YearOf(*r.accounts, 2027)->deposits, c.year2027);
    EXPECT_EQ(YearOf(*r.accounts, 2028)->deposits, c.year2028);
    ExpectModel(plan, r);
  }
}

// ---- Interest ----

// 10,000.00 from 10 March 2027, 1,000.00 deposited each 20th, 1,000.00 withdrawn on each due
// date (the 1st) from 1 July 2027. Closing balances to 30 June 2027: 10,000 × 10 days, 11,000 ×
// 31, 12,000 × 30, 13,000 × 31, 14,000 × 11 = 1,358,000 yuan-days × 1.5 % / 360 = 56.58. The next
// year (366 days) holds 13,056.58 on the 1st to the 19th (228 days) and 14,056.58 the rest (138):
// 4,916,708.28 × 1.5 % / 360 = 204.86 on 30 June 2028. The horizon 1 July 2028 credits one day of
// 14,261.44: 0.59, leaving 14,262.03.
TEST(AccountInterest, DailyBalancesAFirstPartYearAWithdrawalOnFirstJulyAndTheHorizon) {
  Plan plan = ZeroRateLoan("2027-06-01", 12);
  Account a = MakeAccount("借款人", Y(10000), Y(5000), 1000, 1000, 20);
  a.on = Day("2027-03-10");
  plan.accounts = {a};
  // The loan is commercial, so only `all` pays it.
  plan.offset = MonthlyOffset{MonthlyMode::Partial, 0, OffsetParts::All, Day("2027-07-01")};
  const PlanResult r = RunPlan(plan, Rates());
  ASSERT_TRUE(r.accounts);
  const AccountsResult& acc = *r.accounts;
  EXPECT_EQ(acc.horizon, Day("2028-07-01"));
  EXPECT_EQ(YearOf(acc, 2027)->interest, 5658);
  EXPECT_EQ(YearOf(acc, 2028)->interest, 20486 + 59);
  EXPECT_EQ(acc.horizon_balances, std::vector<Fen>{1426203});
  EXPECT_EQ(acc.rows.front().paid, Y(1000));
  EXPECT_EQ(acc.Balances(0)[0], 1305658);
  EXPECT_EQ(acc.cash, 0);
  EXPECT_EQ(acc.net, -1426203);
  ExpectModel(plan, r);

  // A row on 30 June shows the balance after that day's credit.
  Plan june = ZeroRateLoan("2027-05-30", 3);
  june.accounts = {MakeAccount("借款人", Y(36000), 0, 0, 0, 1)};
  const PlanResult j = RunPlan(june, Rates());
  // 36,000 × 32 days (30 May – 30 June) × 1.5 % / 360 = 48.00.
  EXPECT_EQ(j.rows.front().date, Day("2027-06-30"));
  EXPECT_EQ(j.accounts->Balances(0)[0], Y(36048));
  ExpectModel(june, j);
}

// ---- Monthly offset ----

// 1,500.00 from 15 January 2027, 400.00 deposited each 1st, 100.00 kept; the loan asks 1,000.00
// each 15th from 15 February, offset from the second due date. By the 15th of March to June the
// account can give 2,200, 1,600, 1,000, then 400: partial pays 1,000 three times and 1,000 then
// 400; all or nothing pays 1,000 four times... until June, where it pays nothing; fixed 300 pays
// 300 every time; reimburse returns the previous month's 1,000 each time, and the last one at
// the horizon.
TEST(AccountMonthly, EachModeWhenTheAccountRunsDry) {
  const struct {
    const char* name;
    MonthlyMode mode;
    Fen amount;
    std::vector<Fen> paid;  // rows 1 to 5
    std::vector<Fen> cash;
  } cases[] = {
      {"partial",
       MonthlyMode::Partial,
       0,
       {0, Y(1000), Y(1000), Y(1000), Y(400)},
       {Y(1000), 0, 0, 0, Y(600)}},
      {"all_or_nothing",
       MonthlyMode::AllOrNothing,
       0,
       {0, Y(1000), Y(1000), Y(1000), 0},
       {Y(1000), 0, 0, 0, Y(1000)}},
      {"fixed",
       MonthlyMode::Fixed,
       Y(300),
       {0, Y(300), Y(300), Y(300), Y(300)},
       {Y(1000), Y(700), Y(700), Y(700), Y(700)}},
      {"reimburse", MonthlyMode::Reimburse, 0, {0, 0, 0, 0, 0}, {Y(1000), 0, 0, 0, Y(600)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan = ZeroRateLoan("2027-01-15", 12);
    plan.parts[0] = Provident(Y(12000), 12, Method::Principal);
    plan.parts[0].rate = FixedRate{Rate{0}};
    Account a = MakeAccount("借款人", Y(1500), Y(2000), 1000, 1000, 1);
    a.reserve = Y(100);
    plan.accounts = {a};
    plan.offset = MonthlyOffset{c.mode, c.amount, OffsetParts::Provident, std::nullopt};
    const PlanResult r = RunPlan(plan, Rates());
    ASSERT_TRUE(r.accounts);
    for (std::size_t i = 0; i < c.paid.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(r.accounts->rows[i].paid, c.paid[i]);
      EXPECT_EQ(r.accounts->rows[i].cash, c.cash[i]);
    }
    // The loan is the same whatever the account pays.
    EXPECT_EQ(r.total.interest, 0);
    EXPECT_EQ(r.total.periods, 12);
    ExpectModel(plan, r);
    if (c.mode == MonthlyMode::Reimburse) {
      // One month late: the first due date returns nothing, the second the first's payment.
      EXPECT_EQ(r.accounts->rows[0].returned, 0);
      EXPECT_EQ(r.accounts->rows[1].returned, Y(1000));
      EXPECT_EQ(r.accounts->rows[4].returned, Y(400));
      EXPECT_EQ(r.accounts->horizon, Day("2028-02-15"));
      EXPECT_LT(r.accounts->horizon_cash, 0);
    }
  }
}

// ---- Yearly offset ----

// 24,000.00 at 0 % over 24 months from 10 January 2027 (1,000.00 principal a month), 20,000.00
// in the account and no deposits. The offset in February from the default, one year after the
// first due date: 10 February 2028, after that date's payment leaves 11,000.00.
// With the installment first: y = min(20,143.33, 1,000 + 11,000) = 12,000: 1,000 pays the
// installment, 11,000 settles the loan. Interest: 20,000 × 172 days to 30 June 2027 = 143.33;
// then 20,143.33 × 224 + 8,143.33 × 142 days = 236.19; then 8,379.52 × 225 days to the horizon
// 10 February 2029 = 78.56: 8,458.08 left. Cash 12 × 1,000; 净支出 12,000 − 8,458.08 = 3,541.92.
// Without it: 11,000 prepaid, the installment paid in cash: 9,143.33 after the offset, 242.10
// and 87.99 of interest, 9,473.42 left; 净支出 13,000 − 9,473.42 = 3,526.58.
// With a minimum of 20,000 nothing is prepaid; with the installment first it is still paid.
TEST(AccountYearly, InstallmentFirstOrNotAndBelowTheMinimum) {
  const struct {
    const char* name;
    bool installment_first;
    Fen min;
    Fen paid, prepaid, balance, net;
    long periods;
  } cases[] = {
      {"installment_first", true, 0, Y(1000), Y(11000), 845808, 354192, 13},
      {"prepay_only", false, 0, 0, Y(11000), 947342, 352658, 13},
      {"below_min", true, Y(20000), Y(1000), 0, -1, -1, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan = ZeroRateLoan("2027-01-10", 24);
    plan.parts[0].kind = PartKind::Provident;
    plan.accounts = {MakeAccount("借款人", Y(20000), 0, 1200, 1200, 5)};
    plan.offset = YearlyOffset{{2},   c.installment_first,    Strategy::Shorten,
                               c.min, OffsetParts::Provident, std::nullopt};
    const PlanResult r = RunPlan(plan, Rates());
    ASSERT_TRUE(r.accounts);
    const AccountRow& row = r.accounts->rows.at(12);
    EXPECT_EQ(r.rows.at(12).date, Day("2028-02-10"));
    EXPECT_EQ(row.paid, c.paid);
    EXPECT_EQ(row.prepaid, c.prepaid);
    EXPECT_EQ(r.total.periods, c.periods);
    // The horizon is the plan's without its offset, however short the loan became.
    EXPECT_EQ(r.accounts->horizon, Day("2029-02-10"));
    if (c.balance >= 0) {
      EXPECT_EQ(r.accounts->balance, c.balance);
      EXPECT_EQ(r.accounts->net, c.net);
      // The prepayment is no cash; what the account paid into the installment lowers it.
      EXPECT_EQ(row.cash, Y(1000) - c.paid);
      EXPECT_EQ(r.baseline.periods, 24);
      EXPECT_EQ(r.saved_months, 11);
    }
    ExpectModel(plan, r);
  }
}

// The accounts' prepayments are the plan's own prepayments: the same plan with them written as
// prepay events computes the same loan, by months and by days, on a combined loan whichever
// parts the offset pays.
TEST(AccountYearly, PrepaysThroughThePlansOwnRulesOnACombinedLoan) {
  for (const Accrual accrual : {Accrual::Monthly, Accrual::Bank}) {
    for (const OffsetParts parts : {OffsetParts::Provident, OffsetParts::All}) {
      for (const Strategy strategy : {Strategy::Shorten, Strategy::Lower}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(accrual)) + "/" +
                     std::to_string(static_cast<int>(parts)) + "/" +
                     std::to_string(static_cast<int>(strategy)));
        Plan plan;
        plan.start = Day("2024-03-20");
        plan.accrual = accrual;
        plan.parts = {
            Lpr(Y(600000), 240, Method::Installment, LprTenor::FiveYear, -30, Reprice::January),
            Provident(Y(150000), 240, Method::Installment)};
        plan.events = {PrepayOn("2025-08-07", 0, Y(50000), Strategy::Lower)};
        Account borrower = MakeAccount("借款人", Y(80000), Y(18000), 1200, 1200, 10);
        borrower.rounding = DepositRounding::Yuan;
        Account spouse = MakeAccount("配偶", Y(60000), Y(12000), 1000, 1000, 5);
        spouse.on = Day("2024-09-01");
        spouse.reserve = Y(100);
        plan.accounts = {borrower, spouse};
        plan.offset = YearlyOffset{{4, 9}, true, strategy, Y(10000), parts, std::nullopt};
        const PlanResult r = RunPlan(plan, Rates());
        ASSERT_TRUE(r.accounts);
        ExpectModel(plan, r);

        Plan same = plan;
        same.accounts.clear();
        same.offset.reset();
        Fen prepaid = 0;
        for (const PlanRow& row : r.rows)
          for (const RowNote& note : row.notes)
            if (note.kind == NoteKind::AccountPrepay) {
              same.events.push_back(
                  PrepayOn(DateText(row.date).c_str(), note.part, note.amount, strategy));
              prepaid += note.amount;
            }
        EXPECT_GT(prepaid, 0);
        EXPECT_EQ(prepaid, r.accounts->prepaid);
        const PlanResult expected = RunPlan(same, Rates());
        ASSERT_EQ(r.rows.size(), expected.rows.size());
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
          ASSERT_EQ(r.rows[i].parts.size(), expected.rows[i].parts.size()) << i;
          EXPECT_EQ(r.rows[i].payment, expected.rows[i].payment) << i;
          for (std::size_t p = 0; p < r.rows[i].parts.size(); ++p) {
            EXPECT_EQ(r.rows[i].parts[p].interest, expected.rows[i].parts[p].interest) << i;
            EXPECT_EQ(r.rows[i].parts[p].remaining, expected.rows[i].parts[p].remaining) << i;
          }
        }
        EXPECT_EQ(r.total.interest, expected.total.interest);
        // `provident` never touches the commercial part.
        if (parts == OffsetParts::Provident)
          for (const PlanRow& row : r.rows)
            for (const RowNote& note : row.notes)
              if (note.kind == NoteKind::AccountPrepay) {
                EXPECT_EQ(note.part, 1);
              }
      }
    }
  }
}

// ---- Two accounts, and plans without accounts ----

TEST(AccountTwo, TheBorrowersAccountPaysFirst) {
  Plan plan = ZeroRateLoan("2027-01-15", 6);
  plan.parts[0].kind = PartKind::Provident;
  plan.accounts = {MakeAccount("借款人", Y(1500), 0, 0, 0, 1),
                   MakeAccount("配偶", Y(5000), 0, 0, 0, 1)};
  plan.offset = MonthlyOffset{MonthlyMode::Partial, 0, OffsetParts::Provident, std::nullopt};
  const PlanResult r = RunPlan(plan, Rates());
  ASSERT_TRUE(r.accounts);
  // 15 March: 1,000 from the borrower; 15 April: the borrower's last 500, then 500 of the
  // spouse's.
  const auto balances = [&](std::size_t row) {
    const auto b = r.accounts->Balances(row);
    return std::vector<Fen>(b.begin(), b.end());
  };
  EXPECT_EQ(balances(1), (std::vector<Fen>{Y(500), Y(5000)}));
  EXPECT_EQ(balances(2), (std::vector<Fen>{0, Y(4500)}));
  ExpectModel(plan, r);
}

// A deposit rate that changes inside a year counts each day at its own rate: 10,000.00 from
// 1 January 2027 with nothing deposited, 1.50 % to 31 March (90 days) and 1.80 % to 30 June (91
// days): (10,000 × 90 × 1.5 + 10,000 × 91 × 1.8) / 36000 = 37.50 + 45.50 = 83.00.
TEST(AccountInterest, ARateChangeInsideTheYear) {
  RateTable rates = Rates();
  rates.series[static_cast<std::size_t>(Series::Deposit)].push_back(
      {Day("2027-04-01"), Rate{18000}});
  Plan plan = ZeroRateLoan("2027-01-01", 12);
  plan.accounts = {MakeAccount("借款人", Y(10000), 0, 0, 0, 1)};
  const PlanResult r = RunPlan(plan, rates);
  ASSERT_TRUE(r.accounts);
  EXPECT_EQ(r.accounts->Balances(5)[0], Y(10083));  // 1 July 2027
  ExpectModel(plan, r, rates);
}

// An offset's `from` earlier than an account's first day is taken as the latest first day: the
// spouse's account opens on 1 May 2027, so 月冲 starts with the 15 May payment, though `from`
// says 1 February.
TEST(AccountMonthly, AnEarlierFromIsTakenAsTheLatestOn) {
  Plan plan = ZeroRateLoan("2027-01-15", 6);
  plan.parts[0].kind = PartKind::Provident;
  Account spouse = MakeAccount("配偶", Y(10000), 0, 0, 0, 1);
  spouse.on = Day("2027-05-01");
  plan.accounts = {MakeAccount("借款人", Y(10000), 0, 0, 0, 1), spouse};
  plan.offset = MonthlyOffset{MonthlyMode::Partial, 0, OffsetParts::Provident, Day("2027-02-01")};
  const PlanResult r = RunPlan(plan, Rates());
  ASSERT_TRUE(r.accounts);
  // Due dates 15 February … 15 July 2027: nothing paid before 15 May, 1,000.00 from then on.
  const std::vector<Fen> paid = {0, 0, 0, Y(1000), Y(1000), Y(1000)};
  for (std::size_t i = 0; i < paid.size(); ++i) EXPECT_EQ(r.accounts->rows[i].paid, paid[i]) << i;
  ExpectModel(plan, r);
}

TEST(AccountPlans, APlanWithoutAccountsHasNoAccountFigures) {
  Plan plan = ZeroRateLoan("2027-01-15", 6);
  EXPECT_FALSE(RunPlan(plan, Rates()).accounts.has_value());
  // An account with no offset changes nothing of the loan.
  Plan with = plan;
  with.accounts = {MakeAccount("借款人", Y(1000), Y(10000), 1200, 1200, 10)};
  const PlanResult a = RunPlan(plan, Rates()), b = RunPlan(with, Rates());
  EXPECT_EQ(FirstDifference(b, a), "");
  // Without a deposit rate on the account's first day the engine refuses the plan.
  RateTable no_deposit = RealRates();
  EXPECT_THROW(RunPlan(with, no_deposit), std::invalid_argument);
}

}  // namespace
}  // namespace gjj::plan::testing

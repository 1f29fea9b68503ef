#include "gjj/plan/PlanEngine.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

#include "AccountBook.h"
#include "ExactPayment.h"
#include "PartRates.h"
#include "Rounding.h"
#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan {

namespace {

using rules::kMaxAmountFen;
using rules::kMaxMonths;

// Only what keeps the engine's arithmetic and loops sound; the readers report the rest.
void CheckComputable(const Plan& plan) {
  const auto fail = [](const std::string& what) {
    throw std::invalid_argument("plan cannot be computed: " + what);
  };
  if (plan.parts.empty()) fail("no parts");
  if (!plan.start.ok()) fail("start is not a calendar day");
  if (plan.first_due && (!plan.first_due->ok() || *plan.first_due <= plan.start))
    fail("first_due is not after start");
  for (const Part& part : plan.parts) {
    if (part.amount <= 0 || part.amount > kMaxAmountFen) fail("amount out of range");
    if (part.months < 1 || part.months > kMaxMonths) fail("months out of range");
  }
  for (const Event& event : plan.events) {
    if (event.part < 0 || static_cast<std::size_t>(event.part) >= plan.parts.size())
      fail("event part out of range");
    if (!event.date.ok()) fail("event date is not a calendar day");
    std::visit(
        Overloaded{[&](const Prepay& prepay) {
                     if (!prepay.all && (prepay.amount <= 0 || prepay.amount > kMaxAmountFen))
                       fail("prepayment out of range");
                   },
                   [](const auto&) {}},
        event.action);
  }
}

[[noreturn]] void ThrowTooLarge() {
  throw std::invalid_argument("plan cannot be computed: sums exceed 64 bits");
}

// Sums across parts: thousands of parts at the largest amounts could leave 64 bits.
inline Fen Add(Fen a, Fen b) {
  Fen sum;
  if (__builtin_add_overflow(a, b, &sum)) [[unlikely]]
    ThrowTooLarge();
  return sum;
}

// Interest counted by days: round(B × Σ R·days / 36000) with R the annual percent, here in e4.
Fen DayInterest(Fen balance, Int128 rate_days) {
  return static_cast<Fen>(RoundHalfAwayFromZero<Int128>(static_cast<Int128>(balance) * rate_days,
                                                        Int128{36000} * kRateScale));
}

// d(a, b): the days from a to b, a counted and b not.
long Days(Date a, Date b) {
  return (std::chrono::sys_days{b} - std::chrono::sys_days{a}).count();
}

struct PrepayOn {
  long due;  // due date number it is applied on, or whose period it falls inside
  int event;
  const Prepay* prepay;
  Date day;  // its own date, for one applied between due dates
};

// What stays the same between the plan and its baseline.
struct Setup {
  const Plan& plan;
  DueCalendar calendar;
  bool bank;
  bool first_by_days;                          // bank: period 1 is not one month long
  std::vector<std::vector<RateStep>> steps;    // per part, by day (bank)
  std::vector<std::vector<PeriodRate>> rates;  // per part, by period (by months)
  std::vector<PrepayOn> prepays;               // on due dates, by due date, file order on one
  std::vector<std::vector<PrepayOn>> inside;   // per part, between due dates, by day (bank)
};

Setup MakeSetup(const Plan& plan, const RateTable& rates) {
  const bool bank = plan.accrual == Accrual::Bank;
  Setup setup{plan, DueCalendar(plan), bank, false, {}, {}, {}, {}};
  const DueCalendar& calendar = setup.calendar;
  setup.first_by_days =
      bank &&
      calendar.FirstDue() != AddMonths(plan.start, 1, static_cast<unsigned>(plan.start.day()));
  setup.steps.reserve(plan.parts.size());
  setup.rates.reserve(plan.parts.size());
  setup.inside.resize(bank ? plan.parts.size() : 0);
  for (std::size_t p = 0; p < plan.parts.size(); ++p) {
    const int part = static_cast<int>(p);
    setup.steps.push_back(PartRateSteps(plan, part, rates, PartHorizon(plan, part, calendar)));
    if (!bank) setup.rates.push_back(PeriodRates(setup.steps.back(), plan.start, calendar));
  }
  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& event = plan.events[e];
    const auto* prepay = std::get_if<Prepay>(&event.action);
    if (!prepay) continue;
    const long due = calendar.FirstDueOnOrAfter(event.date);
    const PrepayOn on{due, static_cast<int>(e), prepay, event.date};
    // By days one between due dates is paid on its own day, and so is a settlement on the start:
    // the part ends the day it was paid out, without interest. Any other on a due date, or on
    // or before the start, follows that due date's payment.
    const bool own_day = plan.start < event.date || (event.date == plan.start && prepay->all);
    if (bank && own_day && event.date != calendar.Due(due))
      setup.inside[static_cast<std::size_t>(event.part)].push_back(on);
    else
      setup.prepays.push_back(on);
  }
  std::stable_sort(setup.prepays.begin(), setup.prepays.end(),
                   [](const PrepayOn& a, const PrepayOn& b) { return a.due < b.due; });
  for (auto& list : setup.inside)
    std::stable_sort(list.begin(), list.end(),
                     [](const PrepayOn& a, const PrepayOn& b) { return a.day < b.day; });
  return setup;
}

// One part while the schedule runs.
struct PartRun {
  const Part* part;
  const std::vector<PeriodRate>* rates;  // by months
  std::size_t next_rate;                 // the entry that takes over next
  Fen balance;
  long last;            // the last scheduled period
  Fen level = 0;        // A (installments) or c (equal principal)
  Rate rate;            // by days: the rate in force at the end of the last period run
  bool active = false;  // has a period on the current due date
  long periods = 0;
  Fen interest = 0, prepaid = 0, first_payment = 0, prepaid_interest = 0;
  const std::vector<RateStep>* steps = nullptr;  // by days
  std::size_t next_step = 1;
  const std::vector<PrepayOn>* inside = nullptr;  // by days
  std::size_t next_inside = 0;
  Date ended_on{};  // the day its balance reached 0

  bool Installment() const { return part->method == Method::Installment; }
};

struct RunTotals {
  Fen payment = 0, interest = 0, prepaid = 0;
  long periods = 0;
  Date last_due;
};

// The figures of one part's regular payment.
struct Paid {
  Fen payment, interest, principal;
};

// A prepayment paid between two due dates, with the interest on it up to its day.
struct PaidInside {
  const PrepayOn* on;
  Fen paid, interest;
};

// The level that pays `balance` off over `periods` at the part's rate: the installment A, or the
// principal share c rounded half away from zero.
Fen Level(const PartRun& run, Fen balance, long periods) {
  return run.Installment() ? InstallmentPayment(balance, periods, run.rate)
                           : RoundHalfAwayFromZero<Fen>(balance, periods);
}

// Before period 1: every part's level from its full amount, its term and its first rate.
void OpenLevels(std::vector<PartRun>& runs) {
  for (PartRun& run : runs) run.level = Level(run, run.balance, run.last);
}

// The steps run per part and due date are forced inline: both sinks instantiate the loop, so the
// compiler keeps them as calls, which cost the quiet plan a sixth of its time (bench/plan).

// When the part's next rate takes over at period k (k >= 2), moves to it and re-levels an
// installment over the periods left; returns the step when the rate changed, else nullptr.
[[gnu::always_inline]] inline const PeriodRate* ApplyRateChange(PartRun& run, long k) {
  if (run.next_rate >= run.rates->size() || (*run.rates)[run.next_rate].from_period != k)
    return nullptr;
  const PeriodRate& next = (*run.rates)[run.next_rate++];
  if (next.rate == run.rate) return nullptr;
  run.rate = next.rate;
  if (run.Installment()) run.level = Level(run, run.balance, run.last - k + 1);
  return &next;
}

// The regular principal of period k on the balance left, given round(B·i) at the part's rate:
// all of the balance in the last period and never more than it.
[[gnu::always_inline]] inline Fen Principal(const PartRun& run, long k, Fen regular_interest) {
  if (k == run.last) return run.balance;
  return std::min(run.Installment() ? run.level - regular_interest : run.level, run.balance);
}

// Pays period k: the interest on the balance and the level's principal.
[[gnu::always_inline]] inline Paid PayRegular(PartRun& run, long k) {
  const Fen interest = MonthInterest(run.balance, run.rate);
  const Fen principal = Principal(run, k, interest);
  run.balance -= principal;
  run.interest += interest;
  if (k == 1) run.first_payment = interest + principal;
  return {interest + principal, interest, principal};
}

// After a prepayment that left a balance, with `done` periods paid, reschedules the rest:
// Lower keeps the last period and lowers the level, Shorten keeps the level and brings the last
// period forward.
void Reschedule(PartRun& run, long done, Strategy strategy) {
  const long left = run.last - done;  // >= 1: the last period would have left 0
  switch (strategy) {
    case Strategy::Lower:
      run.level = Level(run, run.balance, left);
      break;
    case Strategy::Shorten:
      if (run.Installment())
        run.last = done + ShortenedPeriods(run.level, run.balance, left, run.rate);
      else if (run.level > 0)
        run.last = done + std::min((run.balance + run.level - 1) / run.level, left);
      break;
  }
}

// What a prepayment pays off a balance: the amount, at most the balance; all of it for `all`.
Fen PrepaidAmount(const Prepay& prepay, Fen balance) {
  return prepay.all ? balance : std::min(prepay.amount, balance);
}

// After period k's payment, pays `prepay` off the balance and reschedules what is left.
// Returns the amount paid.
Fen ApplyPrepayment(PartRun& run, long k, const Prepay& prepay, Date due) {
  const Fen paid = PrepaidAmount(prepay, run.balance);
  run.balance -= paid;
  run.prepaid += paid;
  if (run.balance == 0)
    run.ended_on = due;
  else
    Reschedule(run, k, prepay.strategy);
  return paid;
}

// Period k by days, from s to e: the settings and prepayments dated inside it on their own days,
// then its payment. Interest by days when the rate changed inside it or it is a first period of
// another length, else round(B′·i); the installment is re-levelled after a change inside it.
// Fills `paid_inside` with the prepayments it applied; returns the regular payment and the
// event behind the rate the period ends with.
template <bool kWithPrepays>
Paid PayByDays(PartRun& run, long k, Date s, Date e, bool first_by_days,
               std::vector<PaidInside>& paid_inside, int& event) {
  const std::vector<RateStep>& steps = *run.steps;
  const Rate previous = run.rate;
  for (; run.next_step < steps.size() && steps[run.next_step].from <= s; ++run.next_step) {
    run.rate = steps[run.next_step].rate;
    event = steps[run.next_step].event;
  }
  if (run.rate != previous && run.Installment())
    run.level = Level(run, run.balance, run.last - k + 1);
  Int128 rate_days = 0;  // Σ R·days of the segments before `from`
  Date from = s;
  bool split = false;
  for (;;) {
    const bool step_next = run.next_step < steps.size() && steps[run.next_step].from < e;
    const PrepayOn* prepay = nullptr;
    if constexpr (kWithPrepays)
      if (run.next_inside < run.inside->size() && (*run.inside)[run.next_inside].day < e)
        prepay = &(*run.inside)[run.next_inside];
    // On one day prepayments go before the rate settings.
    if (prepay && (!step_next || prepay->day <= steps[run.next_step].from)) {
      ++run.next_inside;
      const Int128 upto = rate_days + Int128{run.rate.e4} * Days(from, prepay->day);
      const Fen paid = PrepaidAmount(*prepay->prepay, run.balance);
      const Fen interest = DayInterest(paid, upto);
      run.balance -= paid;
      run.prepaid += paid;
      run.prepaid_interest += interest;
      run.interest += interest;
      paid_inside.push_back({prepay, paid, interest});
      if (run.balance == 0) {  // settled: the rest of the period does not apply
        run.ended_on = prepay->day;
        if (k == 1) run.first_payment = 0;
        return {0, 0, 0};
      }
      Reschedule(run, k - 1, prepay->prepay->strategy);
    } else if (step_next) {
      const RateStep& step = steps[run.next_step++];
      event = step.event;
      if (step.rate == run.rate) continue;
      rate_days += Int128{run.rate.e4} * Days(from, step.from);
      from = step.from;
      run.rate = step.rate;
      split = true;
    } else {
      break;
    }
  }
  if (split && run.Installment()) run.level = Level(run, run.balance, run.last - k + 1);
  const Fen regular = MonthInterest(run.balance, run.rate);
  Fen interest = regular;
  if (split || (k == 1 && first_by_days))
    interest = DayInterest(run.balance, rate_days + Int128{run.rate.e4} * Days(from, e));
  const Fen principal = Principal(run, k, regular);
  run.balance -= principal;
  run.interest += interest;
  if (run.balance == 0) run.ended_on = e;
  if (k == 1) run.first_payment = interest + principal;
  return {interest + principal, interest, principal};
}

// Counts period k for every part that had it; returns how many parts it paid off.
[[gnu::always_inline]] inline std::size_t CloseEndedParts(std::vector<PartRun>& runs, long k) {
  std::size_t ended = 0;
  for (PartRun& run : runs) {
    if (!run.active) continue;
    run.periods = k;
    if (run.balance == 0) ++ended;
  }
  return ended;
}

// Where the schedule's rows go. RowRecorder keeps the rows, their notes, the part summaries and
// which prepayments found a balance; TotalsOnly keeps nothing, for the baseline, whose totals
// are all it needs. Both see the same calls, so the totals cannot differ.
class RowRecorder {
 public:
  RowRecorder(PlanResult& out, std::vector<char>& applied, std::vector<Date>& ended,
              std::size_t parts)
      : out_(out), applied_(applied), ended_(ended), slot_(parts) {}

  void BeginRow(long k, Date due, std::size_t running) {
    row_ = &out_.rows.emplace_back();
    row_->period = k;
    row_->date = due;
    row_->parts.reserve(running);
  }
  void RateChanged(std::size_t p, int event, Rate from, Rate to) {
    row_->notes.push_back({NoteKind::RateChange, static_cast<int>(p), event, from, to, 0,
                           Strategy::Shorten, false, std::nullopt});
  }
  void PartPaid(std::size_t p, const PartRun& run, const Paid& paid) {
    slot_[p] = row_->parts.size();
    row_->parts.push_back({static_cast<int>(p), run.rate, paid.payment, paid.interest,
                           paid.principal, 0, run.balance, 0, std::nullopt});
  }
  // Prepayments applied between the part's last due date and this one, in their order.
  void PaidBetween(std::size_t p, std::span<const PaidInside> paid) {
    PartRow& row = row_->parts[slot_[p]];
    for (const PaidInside& x : paid) {
      applied_[static_cast<std::size_t>(x.on->event)] = 1;
      row.prepaid += x.paid;
      row.prepaid_interest += x.interest;
      row.prepay_date = x.on->day;
      row_->notes.push_back(PrepayNote(static_cast<int>(p), *x.on, x.paid, x.on->day));
    }
  }
  void Prepaid(const PrepayOn& on, int part, const PartRun& run, Fen paid) {
    applied_[static_cast<std::size_t>(on.event)] = 1;
    PartRow& row = row_->parts[slot_[static_cast<std::size_t>(part)]];
    row.prepaid += paid;
    row.remaining = run.balance;
    row_->notes.push_back(PrepayNote(part, on, paid, std::nullopt));
  }
  // The accounts' yearly prepayment of a part on this due date.
  void AccountPrepaid(int part, const PartRun& run, Fen paid, Strategy strategy) {
    PartRow& row = row_->parts[slot_[static_cast<std::size_t>(part)]];
    row.prepaid += paid;
    row.remaining = run.balance;
    row_->notes.push_back(
        {NoteKind::AccountPrepay, part, -1, {}, {}, paid, strategy, false, std::nullopt});
  }
  void EndRow(Fen payment) { row_->payment = payment; }
  void Finish(const std::vector<PartRun>& runs, const DueCalendar& calendar) {
    out_.parts.reserve(runs.size());
    for (const PartRun& run : runs) {
      out_.parts.push_back({run.part->kind, run.part->method, run.part->amount, run.periods,
                            run.first_payment, run.interest, run.prepaid, calendar.Due(run.periods),
                            run.prepaid_interest});
      ended_.push_back(run.ended_on);
    }
  }

 private:
  // `day`: the prepayment's own day when it was applied between due dates.
  static RowNote PrepayNote(int part, const PrepayOn& on, Fen paid, std::optional<Date> day) {
    return {NoteKind::Prepay,    part,           on.event, {}, {}, paid,
            on.prepay->strategy, on.prepay->all, day};
  }

  PlanResult& out_;
  std::vector<char>& applied_;
  std::vector<Date>& ended_;
  std::vector<std::size_t> slot_;  // each running part's place in the current row
  PlanRow* row_ = nullptr;
};

struct TotalsOnly {
  void BeginRow(long, Date, std::size_t) {}
  void RateChanged(std::size_t, int, Rate, Rate) {}
  void PartPaid(std::size_t, const PartRun&, const Paid&) {}
  void PaidBetween(std::size_t, std::span<const PaidInside>) {}
  void Prepaid(const PrepayOn&, int, const PartRun&, Fen) {}
  void AccountPrepaid(int, const PartRun&, Fen, Strategy) {}
  void EndRow(Fen) {}
  void Finish(const std::vector<PartRun>&, const DueCalendar&) {}
};

// Runs the schedule due date by due date until every part is paid off: on each, the regular
// payments of the running parts (after any rate change; by days with what fell inside the
// period), then the prepayments due on it in file order, then what the accounts do on it (`book`,
// when the plan has accounts). The baseline runs without prepayments.
template <bool kWithPrepays, typename Sink>
RunTotals Simulate(const Setup& setup, Sink& sink, AccountBook* book = nullptr) {
  const Plan& plan = setup.plan;
  std::vector<PartRun> runs;
  runs.reserve(plan.parts.size());
  for (std::size_t p = 0; p < plan.parts.size(); ++p) {
    const Part& part = plan.parts[p];
    PartRun& run = runs.emplace_back(PartRun{&part, setup.bank ? nullptr : &setup.rates[p], 1,
                                             part.amount, part.months, 0, setup.steps[p][0].rate});
    run.steps = &setup.steps[p];
    if (setup.bank) run.inside = &setup.inside[p];
  }
  OpenLevels(runs);
  const std::span<const PrepayOn> prepays =
      kWithPrepays ? std::span<const PrepayOn>(setup.prepays) : std::span<const PrepayOn>();
  auto next_prepay = prepays.begin();
  std::size_t running = runs.size();
  RunTotals totals;
  std::vector<PaidInside> paid_inside;
  // For the accounts: each part's payment on the due date and its balance after it.
  std::vector<Fen> part_payment(book ? runs.size() : 0), part_balance(part_payment.size());
  std::vector<std::pair<int, Fen>> account_prepay;
  Date period_start = plan.start;
  for (long k = 1; running > 0; ++k) {
    const Date due = setup.calendar.Due(k);
    sink.BeginRow(k, due, running);
    Fen row_payment = 0;
    if (book) std::fill(part_payment.begin(), part_payment.end(), 0);
    for (std::size_t p = 0; p < runs.size(); ++p) {
      PartRun& run = runs[p];
      run.active = run.balance > 0;
      if (!run.active) continue;
      const Rate before = run.rate;
      if (setup.bank) {
        paid_inside.clear();
        int event = -1;
        const Paid paid = PayByDays<kWithPrepays>(run, k, period_start, due, setup.first_by_days,
                                                  paid_inside, event);
        if (run.rate != before) sink.RateChanged(p, event, before, run.rate);
        row_payment = Add(row_payment, paid.payment);
        if (book) part_payment[p] = paid.payment;
        sink.PartPaid(p, run, paid);
        if (!paid_inside.empty()) {
          for (const PaidInside& x : paid_inside) totals.prepaid = Add(totals.prepaid, x.paid);
          sink.PaidBetween(p, paid_inside);
        }
        continue;
      }
      if (const PeriodRate* change = ApplyRateChange(run, k))
        sink.RateChanged(p, change->event, before, change->rate);
      const Paid paid = PayRegular(run, k);
      if (run.balance == 0) run.ended_on = due;
      row_payment = Add(row_payment, paid.payment);
      if (book) part_payment[p] = paid.payment;
      sink.PartPaid(p, run, paid);
    }
    for (; next_prepay != prepays.end() && next_prepay->due == k; ++next_prepay) {
      const int part = plan.events[static_cast<std::size_t>(next_prepay->event)].part;
      PartRun& run = runs[static_cast<std::size_t>(part)];
      if (!run.active || run.balance == 0) continue;  // nothing left to prepay
      const Fen paid = ApplyPrepayment(run, k, *next_prepay->prepay, due);
      totals.prepaid = Add(totals.prepaid, paid);
      sink.Prepaid(*next_prepay, part, run, paid);
    }
    if (book) {
      for (std::size_t p = 0; p < runs.size(); ++p) part_balance[p] = runs[p].balance;
      book->OnDue(k, due, part_payment, part_balance, account_prepay);
      const Strategy strategy =
          book->Yearly() ? std::get<YearlyOffset>(*plan.offset).strategy : Strategy::Shorten;
      for (const auto& [part, amount] : account_prepay) {
        PartRun& run = runs[static_cast<std::size_t>(part)];
        const Fen paid = ApplyPrepayment(run, k, Prepay{amount, strategy, false}, due);
        totals.prepaid = Add(totals.prepaid, paid);
        sink.AccountPrepaid(part, run, paid, strategy);
      }
    }
    running -= CloseEndedParts(runs, k);
    sink.EndRow(row_payment);
    totals.payment = Add(totals.payment, row_payment);
    totals.periods = k;
    totals.last_due = due;
    period_start = due;
  }
  for (const PartRun& run : runs) totals.interest = Add(totals.interest, run.interest);
  sink.Finish(runs, setup.calendar);
  return totals;
}

std::vector<YearRow> Years(const std::vector<PlanRow>& rows, std::size_t part_count) {
  std::vector<YearRow> years;
  if (!rows.empty())
    years.reserve(static_cast<std::size_t>(static_cast<int>(rows.back().date.year()) -
                                           static_cast<int>(rows.front().date.year()) + 1));
  std::vector<std::size_t> slot(part_count);
  for (const PlanRow& row : rows) {
    const int year = static_cast<int>(row.date.year());
    if (years.empty() || years.back().year != year) {
      // Parts only ever end, so the year's first row lists every part the year has.
      YearRow& y = years.emplace_back();
      y.year = year;
      y.parts.reserve(row.parts.size());
      for (const PartRow& pr : row.parts) {
        slot[static_cast<std::size_t>(pr.part)] = y.parts.size();
        y.parts.push_back({pr.part, 0, 0, 0, 0, 0, 0});
      }
    }
    YearRow& y = years.back();
    for (const PartRow& pr : row.parts) {
      YearPart& yp = y.parts[slot[static_cast<std::size_t>(pr.part)]];
      yp.payment += pr.payment;
      yp.interest += pr.interest;
      yp.principal += pr.principal;
      yp.prepaid += pr.prepaid;
      yp.prepaid_interest += pr.prepaid_interest;
      yp.remaining = pr.remaining;
    }
  }
  for (YearRow& y : years)
    for (const YearPart& yp : y.parts) {
      y.payment = Add(y.payment, yp.payment);
      y.interest = Add(y.interest, yp.interest);
      y.principal = Add(y.principal, yp.principal);
      y.prepaid = Add(y.prepaid, yp.prepaid);
      y.prepaid_interest = Add(y.prepaid_interest, yp.prepaid_interest);
      y.remaining = Add(y.remaining, yp.remaining);
    }
  return years;
}

PlanResult Run(const Plan& plan, const RateTable& rates, const PlanResult* known_baseline) {
  CheckComputable(plan);
  const Setup setup = MakeSetup(plan, rates);
  PlanResult result;
  result.accrual = plan.accrual;
  result.rates_known_until = rates.KnownUntil();
  int longest = 0;
  for (const Part& part : plan.parts) longest = std::max(longest, part.months);
  result.rows.reserve(static_cast<std::size_t>(longest));
  std::vector<char> applied(plan.events.size());
  std::vector<Date> ended;  // per part, the day its balance reached 0
  RowRecorder recorder(result, applied, ended, plan.parts.size());
  std::optional<AccountBook> book;
  if (!plan.accounts.empty()) book.emplace(plan, rates, setup.calendar);
  const RunTotals totals = Simulate<true>(setup, recorder, book ? &*book : nullptr);
  result.years = Years(result.rows, plan.parts.size());
  result.total = {totals.payment, totals.interest, totals.prepaid, totals.periods, totals.last_due};

  // The baseline is the same schedule with no prepayment at all.
  TotalsOnly sums;
  const bool own_prepays = std::any_of(plan.events.begin(), plan.events.end(), [](const Event& e) {
    return std::holds_alternative<Prepay>(e.action);
  });
  // The accounts' yearly prepayments are prepayments too (a known baseline is run without them).
  const bool yearly = book && book->Yearly();
  const bool prepays = own_prepays || yearly;
  const RunTotals baseline =
      !prepays ? totals
      : known_baseline != nullptr
          ? RunTotals{known_baseline->total.payment, known_baseline->total.interest,
                      known_baseline->total.prepaid, known_baseline->total.periods,
                      known_baseline->total.last_due}
          : Simulate<false>(setup, sums);
  result.baseline = {baseline.interest, baseline.periods, baseline.last_due};
  result.saved_interest = baseline.interest - totals.interest;
  result.saved_months = baseline.periods - totals.periods;
  if (book) {
    // The horizon follows the last due date of the same plan without its offset.
    const long periods = !yearly       ? totals.periods
                         : own_prepays ? Simulate<true>(setup, sums).periods
                                       : baseline.periods;
    result.accounts = book->Finish(setup.calendar.Due(periods + 1), result.rows);
  }

  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& event = plan.events[e];
    const auto part = static_cast<std::size_t>(event.part);
    // By months a rate setting rules the periods that start on or after its date; by days it
    // applies from its day while the part still has a balance.
    const bool skipped =
        std::holds_alternative<Prepay>(event.action) ? !applied[e]
        : setup.bank ? !(std::max(event.date, plan.start) < ended[part])
                     : result.parts[part].periods < setup.calendar.FirstPeriodFrom(event.date);
    if (skipped) result.skipped_events.push_back(static_cast<int>(e));
  }
  return result;
}

}  // namespace

PlanResult RunPlan(const Plan& plan, const RateTable& rates) {
  return Run(plan, rates, nullptr);
}

PlanResult RunPlanWithBaseline(const Plan& plan, const RateTable& rates,
                               const PlanResult& baseline) {
  return Run(plan, rates, &baseline);
}

}  // namespace gjj::plan

#include "gjj/plan/PlanEngine.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

#include "ExactPayment.h"
#include "PartRates.h"
#include "Rounding.h"
#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/Overloaded.h"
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
    std::visit(Overloaded{[&](const Prepay& prepay) {
                            if (prepay.amount <= 0 || prepay.amount > kMaxAmountFen)
                              fail("prepayment out of range");
                          },
                          [](const RateChange&) {}, [](const SpreadChange&) {}},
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

// round(B·i) with i = e4 / 12,000,000: a constant divisor, so the common case is a multiply.
Fen Interest(Fen balance, Rate rate) {
  const Int128 product = static_cast<Int128>(balance) * rate.e4;
  if (product <= INT64_MAX)
    return RoundHalfAwayFromZero<std::int64_t>(static_cast<std::int64_t>(product),
                                               kMonthlyRateDenominator);
  return static_cast<Fen>(RoundHalfAwayFromZero<Int128>(product, kMonthlyRateDenominator));
}

struct PrepayOn {
  long due;  // due date number it is applied on
  int event;
  const Prepay* prepay;
};

// What stays the same between the plan and its baseline.
struct Setup {
  const Plan& plan;
  DueCalendar calendar;
  std::vector<std::vector<PeriodRate>> rates;  // per part
  std::vector<PrepayOn> prepays;               // by due date, file order on one date
};

Setup MakeSetup(const Plan& plan, const RateTable& rates) {
  Setup setup{plan, DueCalendar(plan), {}, {}};
  setup.rates.reserve(plan.parts.size());
  for (std::size_t p = 0; p < plan.parts.size(); ++p)
    setup.rates.push_back(PartPeriodRates(plan, static_cast<int>(p), rates, setup.calendar));
  for (std::size_t e = 0; e < plan.events.size(); ++e)
    if (const auto* prepay = std::get_if<Prepay>(&plan.events[e].action))
      setup.prepays.push_back(
          {setup.calendar.FirstDueOnOrAfter(plan.events[e].date), static_cast<int>(e), prepay});
  std::stable_sort(setup.prepays.begin(), setup.prepays.end(),
                   [](const PrepayOn& a, const PrepayOn& b) { return a.due < b.due; });
  return setup;
}

// One part while the schedule runs.
struct PartRun {
  const Part* part;
  const std::vector<PeriodRate>* rates;
  std::size_t next_rate;  // the entry that takes over next
  Fen balance;
  long last;      // the last scheduled period
  Fen level = 0;  // A (installments) or c (equal principal)
  Rate rate;
  bool active = false;  // has a period on the current due date
  long periods = 0;
  Fen interest = 0, prepaid = 0, first_payment = 0;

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

// Pays period k: the interest on the balance and the level's principal, all of the balance in
// the last period and never more than it.
[[gnu::always_inline]] inline Paid PayRegular(PartRun& run, long k) {
  const Fen interest = Interest(run.balance, run.rate);
  const Fen principal =
      k == run.last ? run.balance
                    : std::min(run.Installment() ? run.level - interest : run.level, run.balance);
  run.balance -= principal;
  run.interest += interest;
  if (k == 1) run.first_payment = interest + principal;
  return {interest + principal, interest, principal};
}

// After period k's payment, pays `prepay` off the balance (at most all of it) and reschedules
// what is left: Lower keeps the last period and lowers the level, Shorten keeps the level and
// brings the last period forward. Returns the amount paid.
Fen ApplyPrepayment(PartRun& run, long k, const Prepay& prepay) {
  const Fen paid = std::min(prepay.amount, run.balance);
  run.balance -= paid;
  run.prepaid += paid;
  if (run.balance == 0) return paid;
  const long left = run.last - k;  // >= 1: the last period would have left 0
  switch (prepay.strategy) {
    case Strategy::Lower:
      run.level = Level(run, run.balance, left);
      break;
    case Strategy::Shorten:
      if (run.Installment())
        run.last = k + ShortenedPeriods(run.level, run.balance, left, run.rate);
      else if (run.level > 0)
        run.last = k + std::min((run.balance + run.level - 1) / run.level, left);
      break;
  }
  return paid;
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
  RowRecorder(PlanResult& out, std::vector<char>& applied, std::size_t parts)
      : out_(out), applied_(applied), slot_(parts) {}

  void BeginRow(long k, Date due, std::size_t running) {
    row_ = &out_.rows.emplace_back();
    row_->period = k;
    row_->date = due;
    row_->parts.reserve(running);
  }
  void RateChanged(std::size_t p, int event, Rate from, Rate to) {
    row_->notes.push_back({NoteKind::RateChange, static_cast<int>(p), event, from, to});
  }
  void PartPaid(std::size_t p, const PartRun& run, const Paid& paid) {
    slot_[p] = row_->parts.size();
    row_->parts.push_back({static_cast<int>(p), run.rate, paid.payment, paid.interest,
                           paid.principal, 0, run.balance});
  }
  void Prepaid(const PrepayOn& on, int part, const PartRun& run, Fen paid) {
    applied_[static_cast<std::size_t>(on.event)] = 1;
    PartRow& row = row_->parts[slot_[static_cast<std::size_t>(part)]];
    row.prepaid += paid;
    row.remaining = run.balance;
    row_->notes.push_back({NoteKind::Prepay, part, on.event, {}, {}, paid, on.prepay->strategy});
  }
  void EndRow(Fen payment) { row_->payment = payment; }
  void Finish(const std::vector<PartRun>& runs, const DueCalendar& calendar) {
    out_.parts.reserve(runs.size());
    for (const PartRun& run : runs)
      out_.parts.push_back({run.part->kind, run.part->method, run.part->amount, run.periods,
                            run.first_payment, run.interest, run.prepaid,
                            calendar.Due(run.periods)});
  }

 private:
  PlanResult& out_;
  std::vector<char>& applied_;
  std::vector<std::size_t> slot_;  // each running part's place in the current row
  PlanRow* row_ = nullptr;
};

struct TotalsOnly {
  void BeginRow(long, Date, std::size_t) {}
  void RateChanged(std::size_t, int, Rate, Rate) {}
  void PartPaid(std::size_t, const PartRun&, const Paid&) {}
  void Prepaid(const PrepayOn&, int, const PartRun&, Fen) {}
  void EndRow(Fen) {}
  void Finish(const std::vector<PartRun>&, const DueCalendar&) {}
};

// Runs the schedule due date by due date until every part is paid off: on each, the regular
// payments of the running parts (after any rate change), then `prepays` due on it in file order.
template <typename Sink>
RunTotals Simulate(const Setup& setup, std::span<const PrepayOn> prepays, Sink& sink) {
  const Plan& plan = setup.plan;
  std::vector<PartRun> runs;
  runs.reserve(plan.parts.size());
  for (std::size_t p = 0; p < plan.parts.size(); ++p) {
    const Part& part = plan.parts[p];
    runs.push_back(
        PartRun{&part, &setup.rates[p], 1, part.amount, part.months, 0, setup.rates[p][0].rate});
  }
  OpenLevels(runs);
  auto next_prepay = prepays.begin();
  std::size_t running = runs.size();
  RunTotals totals;
  for (long k = 1; running > 0; ++k) {
    const Date due = setup.calendar.Due(k);
    sink.BeginRow(k, due, running);
    Fen row_payment = 0;
    for (std::size_t p = 0; p < runs.size(); ++p) {
      PartRun& run = runs[p];
      run.active = run.balance > 0;
      if (!run.active) continue;
      const Rate before = run.rate;
      if (const PeriodRate* change = ApplyRateChange(run, k))
        sink.RateChanged(p, change->event, before, change->rate);
      const Paid paid = PayRegular(run, k);
      row_payment = Add(row_payment, paid.payment);
      sink.PartPaid(p, run, paid);
    }
    for (; next_prepay != prepays.end() && next_prepay->due == k; ++next_prepay) {
      const int part = plan.events[static_cast<std::size_t>(next_prepay->event)].part;
      PartRun& run = runs[static_cast<std::size_t>(part)];
      if (!run.active || run.balance == 0) continue;  // nothing left to prepay
      const Fen paid = ApplyPrepayment(run, k, *next_prepay->prepay);
      totals.prepaid = Add(totals.prepaid, paid);
      sink.Prepaid(*next_prepay, part, run, paid);
    }
    running -= CloseEndedParts(runs, k);
    sink.EndRow(row_payment);
    totals.payment = Add(totals.payment, row_payment);
    totals.periods = k;
    totals.last_due = due;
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
        y.parts.push_back({pr.part, 0, 0, 0, 0, 0});
      }
    }
    YearRow& y = years.back();
    for (const PartRow& pr : row.parts) {
      YearPart& yp = y.parts[slot[static_cast<std::size_t>(pr.part)]];
      yp.payment += pr.payment;
      yp.interest += pr.interest;
      yp.principal += pr.principal;
      yp.prepaid += pr.prepaid;
      yp.remaining = pr.remaining;
    }
  }
  for (YearRow& y : years)
    for (const YearPart& yp : y.parts) {
      y.payment = Add(y.payment, yp.payment);
      y.interest = Add(y.interest, yp.interest);
      y.principal = Add(y.principal, yp.principal);
      y.prepaid = Add(y.prepaid, yp.prepaid);
      y.remaining = Add(y.remaining, yp.remaining);
    }
  return years;
}

}  // namespace

namespace {

PlanResult Run(const Plan& plan, const RateTable& rates, const PlanResult* known_baseline) {
  CheckComputable(plan);
  const Setup setup = MakeSetup(plan, rates);
  PlanResult result;
  result.rates_known_until = rates.KnownUntil();
  int longest = 0;
  for (const Part& part : plan.parts) longest = std::max(longest, part.months);
  result.rows.reserve(static_cast<std::size_t>(longest));
  std::vector<char> applied(plan.events.size());
  RowRecorder recorder(result, applied, plan.parts.size());
  const RunTotals totals = Simulate(setup, setup.prepays, recorder);
  result.years = Years(result.rows, plan.parts.size());
  result.total = {totals.payment, totals.interest, totals.prepaid, totals.periods, totals.last_due};

  // The baseline is the same schedule with no prepayment at all.
  TotalsOnly sums;
  const RunTotals baseline =
      setup.prepays.empty() ? totals
      : known_baseline != nullptr
          ? RunTotals{known_baseline->total.payment, known_baseline->total.interest,
                      known_baseline->total.prepaid, known_baseline->total.periods,
                      known_baseline->total.last_due}
          : Simulate(setup, {}, sums);
  result.baseline = {baseline.interest, baseline.periods, baseline.last_due};
  result.saved_interest = baseline.interest - totals.interest;
  result.saved_months = baseline.periods - totals.periods;

  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& event = plan.events[e];
    // A rate or spread event rules the periods that start on or after its date.
    const auto rules_no_period = [&] {
      return result.parts[static_cast<std::size_t>(event.part)].periods <
             setup.calendar.FirstPeriodFrom(event.date);
    };
    const bool skipped =
        std::visit(Overloaded{[&](const Prepay&) { return !applied[e]; },
                              [&](const RateChange&) { return rules_no_period(); },
                              [&](const SpreadChange&) { return rules_no_period(); }},
                   event.action);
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

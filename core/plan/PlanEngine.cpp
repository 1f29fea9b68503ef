#include "PlanEngine.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>

#include "DueCalendar.h"
#include "ExactPayment.h"
#include "PartRates.h"
#include "PlanText.h"
#include "Rounding.h"

namespace gjj::plan {

namespace {

constexpr Fen kMaxAmount = 10'000'000'000'000;  // 100,000,000,000 yuan
constexpr int kMaxMonths = 1200;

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
    if (part.amount <= 0 || part.amount > kMaxAmount) fail("amount out of range");
    if (part.months < 1 || part.months > kMaxMonths) fail("months out of range");
  }
  for (const Event& event : plan.events) {
    if (event.part < 0 || static_cast<std::size_t>(event.part) >= plan.parts.size())
      fail("event part out of range");
    if (!event.date.ok()) fail("event date is not a calendar day");
    if (const auto* prepay = std::get_if<Prepay>(&event.action))
      if (prepay->amount <= 0 || prepay->amount > kMaxAmount) fail("prepayment out of range");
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

std::string PartName(int part) {
  return "贷款" + std::to_string(part + 1);
}

struct PrepayOn {
  long due;  // due date number it is applied on
  int event;
};

// What stays the same between the plan and its baseline.
struct Setup {
  const Plan& plan;
  DueCalendar calendar;
  std::vector<std::vector<PeriodRate>> rates;  // per part
  std::vector<PrepayOn> prepays;               // by due date, file order on one date
};

Setup MakeSetup(const Plan& plan, const RateTable& rates) {
  Setup s{plan, DueCalendar(plan), {}, {}};
  s.rates.reserve(plan.parts.size());
  for (std::size_t p = 0; p < plan.parts.size(); ++p)
    s.rates.push_back(PartPeriodRates(plan, static_cast<int>(p), rates, s.calendar));
  for (std::size_t e = 0; e < plan.events.size(); ++e)
    if (std::holds_alternative<Prepay>(plan.events[e].action))
      s.prepays.push_back({s.calendar.FirstDueOnOrAfter(plan.events[e].date), static_cast<int>(e)});
  std::stable_sort(s.prepays.begin(), s.prepays.end(),
                   [](const PrepayOn& a, const PrepayOn& b) { return a.due < b.due; });
  return s;
}

struct PartRun {
  const Part* part;
  const std::vector<PeriodRate>* rates;
  std::size_t next_rate;  // the entry that takes over next
  Fen balance;
  long last;      // the last scheduled period
  Fen level = 0;  // A (installments) or c (equal principal)
  Rate rate;
  bool active = false;   // has a period on the current due date
  std::size_t slot = 0;  // its place in the current row
  long periods = 0;
  Fen interest = 0, prepaid = 0, first_payment = 0;
};

struct RunTotals {
  Fen payment = 0, interest = 0, prepaid = 0;
  long periods = 0;
  Date last_due;
};

// Runs the schedule due date by due date. With kRows the rows, notes and part summaries go to
// `out` and `applied` marks the prepayments that found a balance.
template <bool kRows>
RunTotals Simulate(const Setup& s, bool with_prepays, PlanResult* out, std::vector<char>* applied) {
  const Plan& plan = s.plan;
  std::vector<PartRun> runs;
  runs.reserve(plan.parts.size());
  for (std::size_t p = 0; p < plan.parts.size(); ++p) {
    const Part& part = plan.parts[p];
    runs.push_back(PartRun{&part, &s.rates[p], 1, part.amount, part.months, 0, s.rates[p][0].rate});
  }
  const std::size_t prepay_count = with_prepays ? s.prepays.size() : 0;
  std::size_t next_prepay = 0;
  std::size_t running = runs.size();
  RunTotals totals;
  for (long k = 1; running > 0; ++k) {
    const Date due = s.calendar.Due(k);
    PlanRow* row = nullptr;
    if constexpr (kRows) {
      row = &out->rows.emplace_back();
      row->period = k;
      row->date = due;
      row->parts.reserve(running);
    }
    Fen row_payment = 0;
    for (std::size_t p = 0; p < runs.size(); ++p) {
      PartRun& r = runs[p];
      r.active = r.balance > 0;
      if (!r.active) continue;
      const bool installment = r.part->method == Method::Installment;
      if (k == 1) {
        r.level = installment ? InstallmentPayment(r.balance, r.last, r.rate)
                              : RoundHalfAwayFromZero<Fen>(r.balance, r.last);
      } else if (r.next_rate < r.rates->size() && (*r.rates)[r.next_rate].from_period == k) {
        const PeriodRate& next = (*r.rates)[r.next_rate++];
        if (next.rate != r.rate) {
          if constexpr (kRows)
            row->notes.push_back({NoteKind::RateChange, static_cast<int>(p), next.event,
                                  "利率调整 " + PartName(static_cast<int>(p)) + " " +
                                      RateText(r.rate) + "% → " + RateText(next.rate) + "%"});
          r.rate = next.rate;
          if (installment) r.level = InstallmentPayment(r.balance, r.last - k + 1, r.rate);
        }
      }
      const Fen interest = Interest(r.balance, r.rate);
      const Fen principal =
          k == r.last ? r.balance : std::min(installment ? r.level - interest : r.level, r.balance);
      const Fen payment = interest + principal;
      r.balance -= principal;
      if (k == 1) r.first_payment = payment;
      r.interest += interest;
      row_payment = Add(row_payment, payment);
      if constexpr (kRows) {
        r.slot = row->parts.size();
        row->parts.push_back(
            {static_cast<int>(p), r.rate, payment, interest, principal, 0, r.balance});
      }
    }

    // Prepayments after the regular payments, in file order.
    for (; next_prepay < prepay_count && s.prepays[next_prepay].due == k; ++next_prepay) {
      const int index = s.prepays[next_prepay].event;
      const Event& event = plan.events[static_cast<std::size_t>(index)];
      const Prepay& prepay = std::get<Prepay>(event.action);
      PartRun& r = runs[static_cast<std::size_t>(event.part)];
      if (!r.active || r.balance == 0) continue;  // nothing left to prepay
      Fen paid = prepay.amount;
      if (paid >= r.balance) {
        paid = r.balance;
        r.balance = 0;
      } else {
        r.balance -= paid;
        const bool installment = r.part->method == Method::Installment;
        const long left = r.last - k;  // >= 1: the last period would have left 0
        if (prepay.strategy == Strategy::Lower) {
          r.level = installment ? InstallmentPayment(r.balance, left, r.rate)
                                : RoundHalfAwayFromZero<Fen>(r.balance, left);
        } else if (installment) {
          r.last = k + ShortenedPeriods(r.level, r.balance, left, r.rate);
        } else if (r.level > 0) {
          r.last = k + std::min((r.balance + r.level - 1) / r.level, left);
        }
      }
      r.prepaid += paid;
      totals.prepaid = Add(totals.prepaid, paid);
      if constexpr (kRows) {
        (*applied)[static_cast<std::size_t>(index)] = 1;
        row->parts[r.slot].prepaid += paid;
        row->parts[r.slot].remaining = r.balance;
        row->notes.push_back(
            {NoteKind::Prepay, event.part, index,
             "提前还款 " + PartName(event.part) + " " + FenText(paid) +
                 (prepay.strategy == Strategy::Shorten ? " 缩短年限" : " 减少月供")});
      }
    }

    for (PartRun& r : runs) {
      if (!r.active) continue;
      r.periods = k;
      if (r.balance == 0) --running;
    }
    if constexpr (kRows) row->payment = row_payment;
    totals.payment = Add(totals.payment, row_payment);
    totals.periods = k;
    totals.last_due = due;
  }
  for (const PartRun& r : runs) totals.interest = Add(totals.interest, r.interest);
  if constexpr (kRows) {
    out->parts.reserve(runs.size());
    for (const PartRun& r : runs)
      out->parts.push_back({r.part->kind, r.part->method, r.part->amount, r.periods,
                            r.first_payment, r.interest, r.prepaid, s.calendar.Due(r.periods)});
  }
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
  const RunTotals totals = Simulate<true>(setup, true, &result, &applied);
  result.years = Years(result.rows, plan.parts.size());
  result.total = {totals.payment, totals.interest, totals.prepaid, totals.periods, totals.last_due};

  const RunTotals baseline =
      setup.prepays.empty() ? totals
      : known_baseline != nullptr
          ? RunTotals{known_baseline->total.payment, known_baseline->total.interest,
                      known_baseline->total.prepaid, known_baseline->total.periods,
                      known_baseline->total.last_due}
          : Simulate<false>(setup, false, nullptr, nullptr);
  result.baseline = {baseline.interest, baseline.periods, baseline.last_due};
  result.saved_interest = baseline.interest - totals.interest;
  result.saved_months = baseline.periods - totals.periods;

  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& event = plan.events[e];
    bool skipped;
    if (std::holds_alternative<Prepay>(event.action)) {
      skipped = !applied[e];
    } else {
      // A rate or spread event rules the periods that start on or after its date.
      skipped = result.parts[static_cast<std::size_t>(event.part)].periods <
                setup.calendar.FirstPeriodFrom(event.date);
    }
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

#include "PlanReference.h"

#include <gmpxx.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "gjj/plan/PlanText.h"

namespace gjj::plan::testing {

namespace {

using Q = mpq_class;
using Z = mpz_class;

// n / d (d > 0) to the nearest integer, halves away from zero.
Z Round(const Z& n, const Z& d) {
  Z result;
  if (n >= 0) {
    mpz_fdiv_q(result.get_mpz_t(), Z(2 * n + d).get_mpz_t(), Z(2 * d).get_mpz_t());
    return result;
  }
  mpz_fdiv_q(result.get_mpz_t(), Z(-2 * n + d).get_mpz_t(), Z(2 * d).get_mpz_t());
  return -result;
}

Z Round(const Q& x) {
  return Round(x.get_num(), x.get_den());
}

Fen ToFen(const Z& z) {
  if (!z.fits_slong_p()) throw std::logic_error("reference figure out of range");
  return z.get_si();
}

// base^n of a fraction in lowest terms: numerator^n / denominator^n, still in lowest terms.
Q Power(const Q& base, long n) {
  Q result;
  mpz_pow_ui(result.get_num_mpz_t(), base.get_num_mpz_t(), static_cast<unsigned long>(n));
  mpz_pow_ui(result.get_den_mpz_t(), base.get_den_mpz_t(), static_cast<unsigned long>(n));
  return result;
}

// --- Calendar -------------------------------------------------------------------------------

int Year(Date d) {
  return static_cast<int>(d.year());
}
int Month(Date d) {
  return static_cast<int>(static_cast<unsigned>(d.month()));
}
int Day(Date d) {
  return static_cast<int>(static_cast<unsigned>(d.day()));
}

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

Date MakeDate(int y, int m, int d) {
  return Date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
              std::chrono::day{static_cast<unsigned>(d)}};
}

// n months after `from`'s month, on `day` or the month's last day if shorter.
Date MonthsLater(Date from, long n, int day) {
  const long total = Year(from) * 12L + (Month(from) - 1) + n;
  const int y = static_cast<int>(total / 12);
  const int m = static_cast<int>(total % 12) + 1;
  return MakeDate(y, m, std::min(day, DaysInMonth(y, m)));
}

struct Calendar {
  const Plan& plan;
  Date Due(long k) const {
    if (plan.first_due) return MonthsLater(*plan.first_due, k - 1, Day(*plan.first_due));
    return MonthsLater(plan.start, k, Day(plan.start));
  }
  Date PeriodStart(long k) const { return k == 1 ? plan.start : Due(k - 1); }
  // The first due date on or after the day.
  long DueOnOrAfter(Date day) const {
    long k = 1;
    while (Due(k) < day) ++k;
    return k;
  }
  // The first period that starts on or after the day.
  long PeriodFrom(Date day) const {
    long k = 1;
    while (PeriodStart(k) < day) ++k;
    return k;
  }
};

// --- Rates ----------------------------------------------------------------------------------

struct RateInForce {
  std::int64_t e4;
  int event;  // the event that set it, else -1
};

std::int64_t Published(const RateTable& rates, Series series, Date day) {
  const auto rate = rates.InForce(series, day);
  if (!rate) throw std::logic_error("no published rate on " + DateText(day));
  return rate->e4;
}

long DayNumber(Date d) {
  return std::chrono::sys_days{d}.time_since_epoch().count();
}
Date FromDayNumber(long n) {
  return Date{std::chrono::sys_days{std::chrono::days{n}}};
}

// A part's rate day by day, built by walking the calendar: every day that can be a repricing
// day (each 1st and each day of the start's day-of-month) and every event's day, asking of each
// whether the part's pricing at that moment reprices on it.
class Timeline {
 public:
  Timeline(const Plan& plan, const RateTable& rates, int p) {
    const Part& part = plan.parts[static_cast<std::size_t>(p)];
    const Calendar cal{plan};
    const Date until = cal.Due(part.months);
    enum Model { kFixed, kBenchmark, kLpr, kProvident } model = kFixed;
    Series series = Series::Lpr5y;
    std::int64_t rate = 0, kept = 0, spread = 0, factor = 100;
    Reprice basis = Reprice::January;
    int cycle = 12;
    bool reprices = false;
    Date since = plan.start;
    const auto reprice = [&](Date day) {
      const std::int64_t published = Published(rates, series, day);
      if (model == kBenchmark) rate = Round(Z(published * factor), Z(100)).get_si();
      if (model == kLpr) rate = std::max<std::int64_t>((kept = published) + spread, 0);
      if (model == kProvident) rate = published;
    };
    if (const auto* f = std::get_if<FixedRate>(&part.rate)) rate = f->annual.e4;
    if (const auto* l = std::get_if<LprRate>(&part.rate)) {
      model = kLpr;
      series = l->tenor == LprTenor::OneYear ? Series::Lpr1y : Series::Lpr5y;
      spread = l->spread_e4;
      basis = l->reprice;
      cycle = l->cycle_months;
      reprices = true;
    }
    if (const auto* v = std::get_if<ProvidentRate>(&part.rate)) {
      model = kProvident;
      const bool short_term = part.months <= 60;
      series = v->home == Home::First
                   ? (short_term ? Series::ProvidentFirstLe5 : Series::ProvidentFirstGt5)
                   : (short_term ? Series::ProvidentSecondLe5 : Series::ProvidentSecondGt5);
      reprices = part.months > 12;
    }
    if (const auto* b = std::get_if<BenchmarkRate>(&part.rate)) {
      model = kBenchmark;
      series = Series::BenchmarkGt5;
      factor = b->factor_e2;
      basis = b->reprice;
      reprices = true;
    }
    if (model != kFixed) reprice(plan.start);
    const auto is_repricing = [&](Date day) {
      if (!reprices || day <= since) return false;
      if (basis == Reprice::January) return Day(day) == 1 && (Month(day) - 1) % cycle == 0;
      const long n = (Year(day) - Year(plan.start)) * 12L + Month(day) - Month(plan.start);
      return n > 0 && n % cycle == 0 && day == MonthsLater(plan.start, n, Day(plan.start));
    };
    // The part's rate events by the day they count from; the latest written first among those
    // before the start; file order on one date.
    std::vector<std::pair<Date, int>> events;
    for (std::size_t e = 0; e < plan.events.size(); ++e)
      if (plan.events[e].part == p && !std::holds_alternative<Prepay>(plan.events[e].action))
        events.push_back({plan.events[e].date, static_cast<int>(e)});
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<long> days;
    for (long n = 0; n <= part.months + 1; ++n) {
      days.push_back(DayNumber(MonthsLater(plan.start, n, 1)));
      days.push_back(DayNumber(MonthsLater(plan.start, n, Day(plan.start))));
    }
    for (const auto& [date, index] : events) days.push_back(DayNumber(std::max(date, plan.start)));
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    std::size_t next = 0;
    set_[DayNumber(plan.start)] = {std::max<std::int64_t>(rate, 0), -1};
    for (long n : days) {
      const Date day = FromDayNumber(n);
      if (day < plan.start) continue;
      int setter = -2;
      if (day <= until && is_repricing(day)) {
        reprice(day);
        since = day;
        setter = -1;
      }
      for (; next < events.size() && std::max(events[next].first, plan.start) == day; ++next) {
        const int index = events[next].second;
        const EventAction& action = plan.events[static_cast<std::size_t>(index)].action;
        setter = index;
        if (const auto* x = std::get_if<RateChange>(&action)) rate = x->annual.e4;
        if (const auto* x = std::get_if<SpreadChange>(&action))
          rate = std::max<std::int64_t>(kept + (spread = x->spread_e4), 0);
        if (const auto* x = std::get_if<CycleChange>(&action)) {
          cycle = x->cycle_months;
          since = day;
        }
        if (const auto* x = std::get_if<Convert>(&action)) {
          series = x->tenor == LprTenor::OneYear ? Series::Lpr1y : Series::Lpr5y;
          kept = Published(rates, series, Year(day) == 2020 ? MakeDate(2019, 12, 20) : day);
          spread = x->spread_e4 ? *x->spread_e4 : rate - kept;
          model = kLpr;
          basis = x->reprice;
          cycle = x->cycle_months;
          reprices = true;
          since = day;
        }
      }
      if (setter != -2) set_[n] = {rate, setter};
    }
  }

  // The rate in force on a day: its latest setting dated on or before it.
  RateInForce On(Date day) const { return std::prev(set_.upper_bound(DayNumber(day)))->second; }

 private:
  std::map<long, RateInForce> set_;
};

Q Monthly(std::int64_t e4) {
  return Q(e4, 10000) / 1200;  // R / D with R the annual percent
}

// --- Payments -------------------------------------------------------------------------------

Z Installment(const Z& balance, long m, const Q& i) {
  if (i == 0) return Round(balance, m);
  const Q grown = Power(1 + i, m);
  return Round(Q(balance) * i * grown / (grown - 1));
}

long Shortened(const Z& payment, const Z& balance, long m, const Q& i) {
  if (i == 0) {
    if (payment <= 0) return m;
    const Z needed = (balance + payment - 1) / payment;
    return needed < m ? needed.get_si() : m;
  }
  const Q shrink = 1 / (1 + i);
  Q discount = 1;
  for (long n = 1; n <= m; ++n) {
    discount *= shrink;  // (1 + i)^-n
    if (Q(payment) * (1 - discount) / i >= balance) return n;
  }
  return m;
}

// --- One part -------------------------------------------------------------------------------

struct Applied {
  int event;
  Fen paid;
  std::optional<Date> on;  // between due dates
};

struct Period {
  std::int64_t rate;
  Fen payment, interest, principal, prepaid, remaining, prepaid_interest;
  std::optional<Date> prepay_date;
  std::optional<RowNote> rate_note;
  std::vector<Applied> inside;  // between due dates, in the order applied
  std::vector<Applied> on_due;  // on the due date
};

struct PartRun {
  std::vector<Period> periods;
  Date ended;  // the day the balance reached 0
};

// Σ R·days / 36000 over [from, to) as a fraction, R the annual percent: day by day.
Q RateDays(const Timeline& timeline, Date from, Date to) {
  Q sum = 0;
  for (long n = DayNumber(from); n < DayNumber(to); ++n)
    sum += Q(timeline.On(FromDayNumber(n)).e4, 10000);
  return sum / 36000;
}

PartRun RunPart(const Plan& plan, const RateTable& rates, int p) {
  const Calendar cal{plan};
  const Timeline timeline(plan, rates, p);
  const bool bank = plan.accrual == Accrual::Bank;
  const bool first_by_days = bank && cal.Due(1) != MonthsLater(plan.start, 1, Day(plan.start));
  const Part& part = plan.parts[static_cast<std::size_t>(p)];
  const bool installment = part.method == Method::Installment;
  // Where each prepayment applies: on a due date after its payment, or (by days) on its own day
  // inside a period.
  std::vector<long> due_of_event;
  std::vector<bool> inside_event;
  for (const Event& ev : plan.events) {
    const long due = cal.DueOnOrAfter(ev.date);
    due_of_event.push_back(due);
    const auto* prepay = std::get_if<Prepay>(&ev.action);
    const bool own_day = plan.start < ev.date || (ev.date == plan.start && prepay && prepay->all);
    inside_event.push_back(bank && own_day && ev.date != cal.Due(due));
  }
  PartRun run;
  Z balance = part.amount;
  long last = part.months;
  Z level;
  std::int64_t previous_rate = timeline.On(plan.start).e4;
  const auto reschedule = [&](long done, Strategy strategy, std::int64_t rate_e4) {
    const long left = last - done;
    const Q i = Monthly(rate_e4);
    if (strategy == Strategy::Lower) {
      level = installment ? Installment(balance, left, i) : Round(balance, left);
    } else if (installment) {
      last = done + Shortened(level, balance, left, i);
    } else if (level > 0) {
      const Z needed = (balance + level - 1) / level;
      last = done + (needed < left ? needed.get_si() : left);
    }
  };
  level = installment ? Installment(balance, last, Monthly(previous_rate)) : Round(balance, last);
  for (long k = 1; balance > 0; ++k) {
    Period period{};
    const Date s = cal.PeriodStart(k), e = cal.Due(k);
    // By months the rate in force on the period's first day rules it all.
    const RateInForce at_start = timeline.On(s);
    if (k > 1 && at_start.e4 != previous_rate && installment)
      level = Installment(balance, last - k + 1, Monthly(at_start.e4));
    Date end = e;  // the period's last day + 1 while the part runs
    bool settled = false;
    if (bank) {
      // Prepayments between due dates, by day, file order on one day.
      std::vector<int> inside;
      for (std::size_t x = 0; x < plan.events.size(); ++x) {
        const Event& ev = plan.events[x];
        if (ev.part == p && std::holds_alternative<Prepay>(ev.action) && inside_event[x] &&
            due_of_event[x] == k)
          inside.push_back(static_cast<int>(x));
      }
      std::stable_sort(inside.begin(), inside.end(), [&](int x, int y) {
        return plan.events[static_cast<std::size_t>(x)].date <
               plan.events[static_cast<std::size_t>(y)].date;
      });
      for (int x : inside) {
        const Event& ev = plan.events[static_cast<std::size_t>(x)];
        const Prepay& prepay = std::get<Prepay>(ev.action);
        const Z paid = prepay.all || prepay.amount >= balance ? balance : Z(prepay.amount);
        const Fen interest = ToFen(Round(Q(paid) * RateDays(timeline, s, ev.date)));
        balance -= paid;
        period.prepaid += ToFen(paid);
        period.prepaid_interest += interest;
        period.prepay_date = ev.date;
        period.inside.push_back({x, ToFen(paid), ev.date});
        if (balance == 0) {
          settled = true;
          end = ev.date;
          break;
        }
        // The rate in force on the day, before that day's settings.
        const std::int64_t on_day = timeline.On(FromDayNumber(DayNumber(ev.date) - 1)).e4;
        reschedule(k - 1, prepay.strategy, on_day);
      }
    }
    // Settled on the start: the rate of that day.
    const Date eve = end == s ? s : FromDayNumber(DayNumber(end) - 1);
    const RateInForce rate = bank ? timeline.On(eve) : at_start;
    bool split = false;
    if (bank)
      for (long n = DayNumber(s) + 1; n < DayNumber(e); ++n)
        split = split || timeline.On(FromDayNumber(n)).e4 != timeline.On(FromDayNumber(n - 1)).e4;
    if (rate.e4 != previous_rate)
      period.rate_note =
          RowNote{NoteKind::RateChange, p,     rate.event,  Rate{previous_rate}, Rate{rate.e4}, 0,
                  Strategy::Shorten,    false, std::nullopt};
    previous_rate = rate.e4;
    period.rate = rate.e4;
    if (!settled) {
      if (split && installment) level = Installment(balance, last - k + 1, Monthly(rate.e4));
      const Z regular = Round(balance * rate.e4, 10000 * 1200);  // B·i with i = R / 1200
      const Z interest = split || (k == 1 && first_by_days)
                             ? Round(Q(balance) * RateDays(timeline, s, e))
                             : regular;
      Z principal;
      if (k == last) {
        principal = balance;
      } else {
        principal = installment ? Z(level - regular) : level;
        if (principal > balance) principal = balance;
      }
      balance -= principal;
      period.payment = ToFen(interest + principal);
      period.interest = ToFen(interest);
      period.principal = ToFen(principal);
      for (std::size_t x = 0; x < plan.events.size(); ++x) {
        const Event& ev = plan.events[x];
        const auto* prepay = std::get_if<Prepay>(&ev.action);
        if (!prepay || ev.part != p || inside_event[x] || due_of_event[x] != k || balance == 0)
          continue;
        const Z paid = prepay->all || prepay->amount >= balance ? balance : Z(prepay->amount);
        balance -= paid;
        period.prepaid += ToFen(paid);
        period.on_due.push_back({static_cast<int>(x), ToFen(paid), std::nullopt});
        if (balance > 0) reschedule(k, prepay->strategy, rate.e4);
      }
    }
    period.remaining = ToFen(balance);
    run.periods.push_back(std::move(period));
    if (balance == 0) run.ended = end;
  }
  return run;
}

PlanResult Schedule(const Plan& plan, const RateTable& rates) {
  const Calendar cal{plan};
  const int count = static_cast<int>(plan.parts.size());
  std::vector<PartRun> parts;
  for (int p = 0; p < count; ++p) parts.push_back(RunPart(plan, rates, p));

  PlanResult result;
  result.accrual = plan.accrual;
  result.rates_known_until = rates.KnownUntil();
  long rows = 0;
  for (const auto& run : parts) rows = std::max<long>(rows, run.periods.size());
  std::vector<bool> applied(plan.events.size(), false);
  const auto note = [&](const Applied& a) {
    const Event& ev = plan.events[static_cast<std::size_t>(a.event)];
    applied[static_cast<std::size_t>(a.event)] = true;
    result.total.prepaid += a.paid;
    return RowNote{NoteKind::Prepay,
                   ev.part,
                   a.event,
                   Rate{},
                   Rate{},
                   a.paid,
                   std::get<Prepay>(ev.action).strategy,
                   std::get<Prepay>(ev.action).all,
                   a.on};
  };
  for (long k = 1; k <= rows; ++k) {
    PlanRow row;
    row.period = k;
    row.date = cal.Due(k);
    std::vector<Applied> on_due;
    for (int p = 0; p < count; ++p) {
      const auto& periods = parts[static_cast<std::size_t>(p)].periods;
      if (k > static_cast<long>(periods.size())) continue;
      const Period& d = periods[static_cast<std::size_t>(k - 1)];
      row.parts.push_back({p, Rate{d.rate}, d.payment, d.interest, d.principal, d.prepaid,
                           d.remaining, d.prepaid_interest, d.prepay_date});
      row.payment += d.payment;
      // Each part's rate note, then what it prepaid between due dates.
      if (d.rate_note) row.notes.push_back(*d.rate_note);
      for (const Applied& a : d.inside) row.notes.push_back(note(a));
      on_due.insert(on_due.end(), d.on_due.begin(), d.on_due.end());
    }
    // Prepayments on the due date are applied in file order.
    std::sort(on_due.begin(), on_due.end(),
              [](const Applied& a, const Applied& b) { return a.event < b.event; });
    for (const Applied& a : on_due) row.notes.push_back(note(a));
    result.total.payment += row.payment;
    result.rows.push_back(std::move(row));
  }
  for (int p = 0; p < count; ++p) {
    const Part& part = plan.parts[static_cast<std::size_t>(p)];
    const auto& periods = parts[static_cast<std::size_t>(p)].periods;
    PartSummary s{part.kind,
                  part.method,
                  part.amount,
                  static_cast<long>(periods.size()),
                  periods.front().payment,
                  0,
                  0,
                  cal.Due(static_cast<long>(periods.size())),
                  0};
    for (const Period& d : periods) {
      s.interest += d.interest + d.prepaid_interest;
      s.prepaid += d.prepaid;
      s.prepaid_interest += d.prepaid_interest;
    }
    result.total.interest += s.interest;
    result.parts.push_back(s);
  }
  result.total.periods = rows;
  result.total.last_due = cal.Due(rows);
  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& ev = plan.events[e];
    const auto part = static_cast<std::size_t>(ev.part);
    bool skipped;
    if (std::holds_alternative<Prepay>(ev.action))
      skipped = !applied[e];
    else if (plan.accrual == Accrual::Bank)
      skipped = std::max(ev.date, plan.start) >= parts[part].ended;
    else
      skipped = result.parts[part].periods < cal.PeriodFrom(ev.date);
    if (skipped) result.skipped_events.push_back(static_cast<int>(e));
  }
  return result;
}

}  // namespace

PlanResult ReferencePlan(const Plan& plan, const RateTable& rates) {
  PlanResult result = Schedule(plan, rates);
  Plan baseline = plan;
  std::erase_if(baseline.events,
                [](const Event& e) { return std::holds_alternative<Prepay>(e.action); });
  const PlanResult without = Schedule(baseline, rates);
  result.baseline = {without.total.interest, without.total.periods, without.total.last_due};
  result.saved_interest = without.total.interest - result.total.interest;
  result.saved_months = without.total.periods - result.total.periods;
  return result;
}

}  // namespace gjj::plan::testing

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
  int event;  // the rate or spread event that set it, else -1
};

std::int64_t Published(const RateTable& rates, Series series, Date day) {
  const auto rate = rates.InForce(series, day);
  if (!rate) throw std::logic_error("no published rate on " + DateText(day));
  return rate->e4;
}

// The latest event of the part with the given action dated on or before the day; the later one
// in the file on one date.
template <class Action>
std::optional<int> LatestEvent(const Plan& plan, int part, Date day) {
  std::optional<int> best;
  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& ev = plan.events[e];
    if (ev.part != part || !std::holds_alternative<Action>(ev.action) || day < ev.date) continue;
    if (!best || plan.events[static_cast<std::size_t>(*best)].date <= ev.date)
      best = static_cast<int>(e);
  }
  return best;
}

RateInForce PartRate(const Plan& plan, const RateTable& rates, int p, Date day) {
  const Part& part = plan.parts[static_cast<std::size_t>(p)];
  if (const auto* fixed = std::get_if<FixedRate>(&part.rate)) {
    const auto ev = LatestEvent<RateChange>(plan, p, day);
    if (!ev) return {fixed->annual.e4, -1};
    return {std::get<RateChange>(plan.events[static_cast<std::size_t>(*ev)].action).annual.e4, *ev};
  }
  if (const auto* lpr = std::get_if<LprRate>(&part.rate)) {
    const Series series = lpr->tenor == LprTenor::OneYear ? Series::Lpr1y : Series::Lpr5y;
    std::optional<Date> repriced;  // the latest repricing day on or before `day`
    if (lpr->reprice == Reprice::January) {
      if (Year(day) > Year(plan.start)) repriced = MakeDate(Year(day), 1, 1);
    } else {
      for (long n = 12; MonthsLater(plan.start, n, Day(plan.start)) <= day; n += 12)
        repriced = MonthsLater(plan.start, n, Day(plan.start));
    }
    const auto spread_on = [&](Date d) {
      const auto ev = LatestEvent<SpreadChange>(plan, p, d);
      return ev ? std::get<SpreadChange>(plan.events[static_cast<std::size_t>(*ev)].action)
                      .spread_bp
                : lpr->spread_bp;
    };
    const auto ev = LatestEvent<SpreadChange>(plan, p, day);
    RateInForce r;
    if (ev && (!repriced || *repriced <= plan.events[static_cast<std::size_t>(*ev)].date)) {
      const Event& e = plan.events[static_cast<std::size_t>(*ev)];
      // The loan has no rate before it is paid out: an earlier event counts from the start.
      const Date on = std::max(e.date, plan.start);
      r = {Published(rates, series, on) + 100 * std::get<SpreadChange>(e.action).spread_bp, *ev};
    } else if (repriced) {
      r = {Published(rates, series, *repriced) + 100 * spread_on(*repriced), -1};
    } else {
      r = {Published(rates, series, plan.start) + 100 * lpr->spread_bp, -1};
    }
    r.e4 = std::max<std::int64_t>(r.e4, 0);
    return r;
  }
  const auto& provident = std::get<ProvidentRate>(part.rate);
  const bool short_term = part.months <= 60;
  const Series series =
      provident.home == Home::First
          ? (short_term ? Series::ProvidentFirstLe5 : Series::ProvidentFirstGt5)
          : (short_term ? Series::ProvidentSecondLe5 : Series::ProvidentSecondGt5);
  const bool keeps_first = part.months <= 12 || Year(day) == Year(plan.start);
  return {Published(rates, series, keeps_first ? plan.start : MakeDate(Year(day), 1, 1)), -1};
}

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
};

struct Period {
  std::int64_t rate;
  Fen payment, interest, principal, prepaid, remaining;
  std::optional<RowNote> rate_note;
  std::vector<Applied> prepays;
};

std::vector<Period> RunPart(const Plan& plan, const RateTable& rates, int p) {
  const Calendar cal{plan};
  const Part& part = plan.parts[static_cast<std::size_t>(p)];
  const bool installment = part.method == Method::Installment;
  std::vector<long> due_of_event;  // the due date each event falls on
  for (const Event& ev : plan.events) due_of_event.push_back(cal.DueOnOrAfter(ev.date));
  std::vector<Period> periods;
  Z balance = part.amount;
  long last = part.months;
  Z level;
  std::int64_t previous_rate = 0;
  Q i;
  for (long k = 1; balance > 0; ++k) {
    Period period{};
    const RateInForce rate = PartRate(plan, rates, p, cal.PeriodStart(k));
    if (k == 1 || rate.e4 != previous_rate) i = Monthly(rate.e4);
    if (k == 1) {
      level = installment ? Installment(balance, last, i) : Round(balance, last);
    } else if (rate.e4 != previous_rate) {
      period.rate_note =
          RowNote{NoteKind::RateChange, p, rate.event, Rate{previous_rate}, Rate{rate.e4}};
      if (installment) level = Installment(balance, last - k + 1, i);
    }
    previous_rate = rate.e4;
    const Z interest = Round(balance * rate.e4, 10000 * 1200);  // B·i with i = R / 1200
    Z principal;
    if (k == last) {
      principal = balance;
    } else {
      principal = installment ? Z(level - interest) : level;
      if (principal > balance) principal = balance;
    }
    balance -= principal;
    period.rate = rate.e4;
    period.payment = ToFen(interest + principal);
    period.interest = ToFen(interest);
    period.principal = ToFen(principal);
    for (std::size_t e = 0; e < plan.events.size(); ++e) {
      const Event& ev = plan.events[e];
      const auto* prepay = std::get_if<Prepay>(&ev.action);
      if (!prepay || ev.part != p || due_of_event[e] != k || balance == 0) continue;
      if (prepay->amount >= balance) {
        period.prepays.push_back({static_cast<int>(e), ToFen(balance)});
        balance = 0;
        continue;
      }
      period.prepays.push_back({static_cast<int>(e), prepay->amount});
      balance -= prepay->amount;
      const long left = last - k;
      if (prepay->strategy == Strategy::Lower) {
        level = installment ? Installment(balance, left, i) : Round(balance, left);
      } else if (installment) {
        last = k + Shortened(level, balance, left, i);
      } else if (level > 0) {
        const Z needed = (balance + level - 1) / level;
        last = k + (needed < left ? needed.get_si() : left);
      }
    }
    for (const Applied& a : period.prepays) period.prepaid += a.paid;
    period.remaining = ToFen(balance);
    periods.push_back(std::move(period));
  }
  return periods;
}

PlanResult Schedule(const Plan& plan, const RateTable& rates) {
  const Calendar cal{plan};
  const int count = static_cast<int>(plan.parts.size());
  std::vector<std::vector<Period>> parts;
  for (int p = 0; p < count; ++p) parts.push_back(RunPart(plan, rates, p));

  PlanResult result;
  result.rates_known_until = rates.KnownUntil();
  long rows = 0;
  for (const auto& periods : parts) rows = std::max<long>(rows, periods.size());
  std::vector<bool> applied(plan.events.size(), false);
  for (long k = 1; k <= rows; ++k) {
    PlanRow row;
    row.period = k;
    row.date = cal.Due(k);
    std::vector<Applied> prepays;
    for (int p = 0; p < count; ++p) {
      const auto& periods = parts[static_cast<std::size_t>(p)];
      if (k > static_cast<long>(periods.size())) continue;
      const Period& d = periods[static_cast<std::size_t>(k - 1)];
      row.parts.push_back(
          {p, Rate{d.rate}, d.payment, d.interest, d.principal, d.prepaid, d.remaining});
      row.payment += d.payment;
      if (d.rate_note) row.notes.push_back(*d.rate_note);
      prepays.insert(prepays.end(), d.prepays.begin(), d.prepays.end());
    }
    // Prepayments of one due date are applied in file order.
    std::sort(prepays.begin(), prepays.end(),
              [](const Applied& a, const Applied& b) { return a.event < b.event; });
    for (const Applied& a : prepays) {
      const Event& ev = plan.events[static_cast<std::size_t>(a.event)];
      applied[static_cast<std::size_t>(a.event)] = true;
      row.notes.push_back({NoteKind::Prepay, ev.part, a.event, Rate{}, Rate{}, a.paid,
                           std::get<Prepay>(ev.action).strategy});
      result.total.prepaid += a.paid;
    }
    result.total.payment += row.payment;
    result.rows.push_back(std::move(row));
  }
  for (int p = 0; p < count; ++p) {
    const Part& part = plan.parts[static_cast<std::size_t>(p)];
    const auto& periods = parts[static_cast<std::size_t>(p)];
    PartSummary s{part.kind,
                  part.method,
                  part.amount,
                  static_cast<long>(periods.size()),
                  periods.front().payment,
                  0,
                  0,
                  cal.Due(static_cast<long>(periods.size()))};
    for (const Period& d : periods) {
      s.interest += d.interest;
      s.prepaid += d.prepaid;
    }
    result.total.interest += s.interest;
    result.parts.push_back(s);
  }
  result.total.periods = rows;
  result.total.last_due = cal.Due(rows);
  for (std::size_t e = 0; e < plan.events.size(); ++e) {
    const Event& ev = plan.events[e];
    const long periods = result.parts[static_cast<std::size_t>(ev.part)].periods;
    const bool skipped =
        std::holds_alternative<Prepay>(ev.action) ? !applied[e] : periods < cal.PeriodFrom(ev.date);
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

#include "PartRates.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>

#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan {

namespace {

// A guard on the arithmetic, not a rule of the files (rules::kMaxRateE4, 100 %): far above any
// published or written rate, and low enough that every per-period product stays within 64 bits.
constexpr std::int64_t kArithmeticRateCeilingE4 = 1000 * kRateScale;

struct Setting {
  Date from;     // the day it takes effect (an event before the start counts from the start)
  int rank;      // on one day: the start and repricings first, then events
  Date written;  // the event's own date: among events before the start the latest still wins
  int event;
  Rate rate;
};

Rate Checked(std::int64_t e4) {
  if (e4 > kArithmeticRateCeilingE4) throw std::invalid_argument("rate above 1000 %");
  return Rate{std::max<std::int64_t>(e4, 0)};  // a rate below 0 is 0
}

Rate TableRate(const RateTable& rates, Series series, Date day) {
  const auto rate = rates.InForce(series, day);
  if (!rate) throw std::invalid_argument("no published rate in force on " + DateText(day));
  return *rate;
}

std::invalid_argument WrongEvent(int event) {
  return std::invalid_argument("events[" + std::to_string(event) +
                               "] does not fit its part's rate model");
}

// The settings of one part as they are gathered, before they are put in order.
struct Settings {
  const Plan& plan;
  int part_index;
  const Part& part;
  std::vector<Setting> list;

  // An event dated before the start counts from the start.
  Date FromDay(Date d) const { return d < plan.start ? plan.start : d; }
  void Add(Date from, int rank, Date written, int event, Rate rate) {
    list.push_back({from, rank, written, event, rate});
  }
  void AddEvent(const Event& e, int index, Rate rate) {
    Add(FromDay(e.date), 1, e.date, index, rate);
  }
  template <typename OnEvent>
  void ForEachEvent(OnEvent&& on_event) const {
    for (std::size_t e = 0; e < plan.events.size(); ++e)
      if (plan.events[e].part == part_index) on_event(plan.events[e], static_cast<int>(e));
  }
};

// A fixed rate: the written rate from the start, then each rate event from its date.
void FixedSettings(Settings& settings, const FixedRate& fixed) {
  const Date start = settings.plan.start;
  settings.Add(start, 0, start, -1, Checked(fixed.annual.e4));
  settings.ForEachEvent([&](const Event& e, int index) {
    std::visit(Overloaded{[](const Prepay&) {},
                          [&](const RateChange& change) {
                            settings.AddEvent(e, index, Checked(change.annual.e4));
                          },
                          [&](const SpreadChange&) { throw WrongEvent(index); }},
               e.action);
  });
}

// An LPR rate: the table's rate plus the spread in force, set at the start, at each repricing
// day up to `horizon` and from each spread event's date.
void LprSettings(Settings& settings, const LprRate& lpr, const RateTable& rates, Date horizon) {
  const Date start = settings.plan.start;
  const Series series = LprSeries(lpr.tenor);
  const auto rate_on = [&](Date day, int spread_bp) {
    return Checked(TableRate(rates, series, day).e4 + std::int64_t{spread_bp} * 100);
  };
  struct Spread {
    Date written;
    int spread_bp;
  };
  std::vector<Spread> spreads;  // by date; file order on one date
  settings.ForEachEvent([&](const Event& e, int index) {
    std::visit(Overloaded{[](const Prepay&) {}, [&](const RateChange&) { throw WrongEvent(index); },
                          [&](const SpreadChange& change) {
                            spreads.push_back({e.date, change.spread_bp});
                            settings.AddEvent(e, index,
                                              rate_on(settings.FromDay(e.date), change.spread_bp));
                          }},
               e.action);
  });
  std::stable_sort(spreads.begin(), spreads.end(),
                   [](const Spread& a, const Spread& b) { return a.written < b.written; });
  const auto spread_on = [&](Date day) {
    int spread = lpr.spread_bp;
    for (const Spread& s : spreads) {
      if (day < s.written) break;
      spread = s.spread_bp;
    }
    return spread;
  };
  settings.Add(start, 0, start, -1, rate_on(start, lpr.spread_bp));
  const auto reprice = [&](Date day) {
    settings.Add(day, 0, day, -1, rate_on(day, spread_on(day)));
  };
  switch (lpr.reprice) {
    case Reprice::January:
      for (auto y = start.year() + std::chrono::years{1}; Date{y / 1 / 1} <= horizon; ++y)
        reprice(Date{y / 1 / 1});
      break;
    case Reprice::Anniversary: {
      const auto day = static_cast<unsigned>(start.day());
      for (int n = 12; AddMonths(start, n, day) <= horizon; n += 12)
        reprice(AddMonths(start, n, day));
      break;
    }
  }
}

// A provident-fund rate: the table's rate at the start and, for loans of more than one year, on
// each 1 January up to `horizon`, where published changes reach them. It takes no rate events.
void ProvidentSettings(Settings& settings, const ProvidentRate& provident, const RateTable& rates,
                       Date horizon) {
  const Date start = settings.plan.start;
  settings.ForEachEvent([&](const Event& e, int index) {
    std::visit(Overloaded{[](const Prepay&) {}, [&](const RateChange&) { throw WrongEvent(index); },
                          [&](const SpreadChange&) { throw WrongEvent(index); }},
               e.action);
  });
  const Series series = ProvidentSeries(provident.home, settings.part.months);
  settings.Add(start, 0, start, -1, Checked(TableRate(rates, series, start).e4));
  if (settings.part.months > 12)
    for (auto y = start.year() + std::chrono::years{1}; Date{y / 1 / 1} <= horizon; ++y)
      settings.Add(Date{y / 1 / 1}, 0, Date{y / 1 / 1}, -1,
                   Checked(TableRate(rates, series, Date{y / 1 / 1}).e4));
}

}  // namespace

std::vector<RateStep> PartRateSteps(const Plan& plan, int part_index, const RateTable& rates,
                                    Date horizon) {
  const Part& part = plan.parts.at(static_cast<std::size_t>(part_index));
  Settings gathered{plan, part_index, part, {}};
  gathered.list.reserve(static_cast<std::size_t>(part.months / 12 + 2) + plan.events.size());
  std::visit(Overloaded{[&](const FixedRate& fixed) { FixedSettings(gathered, fixed); },
                        [&](const LprRate& lpr) { LprSettings(gathered, lpr, rates, horizon); },
                        [&](const ProvidentRate& provident) {
                          ProvidentSettings(gathered, provident, rates, horizon);
                        }},
             part.rate);
  std::vector<Setting>& settings = gathered.list;

  // The start setting stays first: everything else is dated on or after it with a higher rank
  // on its day.
  const auto before = [](const Setting& a, const Setting& b) {
    if (a.from != b.from) return a.from < b.from;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.written < b.written;
  };
  if (!std::is_sorted(settings.begin(), settings.end(), before))
    std::stable_sort(settings.begin(), settings.end(), before);
  std::vector<RateStep> steps;
  steps.reserve(settings.size());
  for (const Setting& s : settings) steps.push_back({s.from, s.rate, s.event});
  return steps;
}

std::vector<PeriodRate> PartPeriodRates(const Plan& plan, int part, const RateTable& rates,
                                        const DueCalendar& calendar) {
  // The last day a period of the part can start: due date months − 1 (prepayments only shorten).
  const int months = plan.parts.at(static_cast<std::size_t>(part)).months;
  const Date horizon = months > 1 ? calendar.Due(months - 1) : plan.start;
  const std::vector<RateStep> steps = PartRateSteps(plan, part, rates, horizon);
  std::vector<PeriodRate> periods;
  periods.reserve(steps.size());
  Date last_day = plan.start;
  long from = 1;
  for (const RateStep& step : steps) {
    if (step.from != last_day) from = calendar.FirstPeriodFrom(last_day = step.from);
    // The last step before a period's start rules it; a step that keeps the rate changes nothing.
    if (!periods.empty() && periods.back().from_period == from) periods.pop_back();
    if (!periods.empty() && periods.back().rate == step.rate) continue;
    periods.push_back({from, step.rate, step.event});
  }
  return periods;
}

}  // namespace gjj::plan

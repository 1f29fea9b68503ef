/*
 * Checks a plan's fields, each against its own rule, and collects every failure as a FieldError
 * naming the rule and the field's path, without stopping at the first. CheckPlanFields walks the
 * name, dates, parts, events, accounts and offset in that order. ReadableOf turns those errors
 * into a PlanReadable mask, so CrossCheck, which ties fields together, can leave out whatever
 * rests on a broken field. CheckEvent puts one event into a copy of the plan and splits the errors
 * about it into its own field errors and its cross-check misfits. RateChangeFor probes candidate
 * actions through CheckEvent and offers the first one that fits a part.
 */
#include "gjj/planfile/PlanChecks.h"

#include <algorithm>
#include <iterator>

#include "Utf8Text.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj::plan {

using namespace rules;

// Uses a default PlanReadable, which ReadableOf only ever clears, so every field counts as sound;
// Evaluate calls this only after CheckPlanFields has found nothing.
std::vector<FieldError> CrossCheckPlan(const Plan& plan, const RateTable& rates) {
  return CrossCheck(plan, rates, PlanReadable{});
}

std::vector<FieldError> CheckPlanFields(const Plan& plan) {
  std::vector<FieldError> errors;
  // Records a failure and carries on, so one pass reports every broken field in the order it is
  // walked.
  auto check = [&](bool ok, FieldPath path, Rule rule) {
    if (!ok) errors.push_back({.rule = rule, .path = std::move(path)});
  };
  // A date error also carries the date itself, so the message can show what was given.
  auto check_date = [&](Date d, FieldPath path, Rule rule) {
    if (!DateOk(d)) errors.push_back({.rule = rule, .path = std::move(path), .date = d});
  };
  // A top-level path: a single key with no list behind it.
  const auto key = [](std::string_view k) { return Child({}, k); };
  const bool utf8 = FirstInvalidUtf8(plan.name) == plan.name.size();
  check(utf8, key("name"), Rule::kNameUtf8);
  // Length is judged only on valid UTF-8, so a broken name gives one error, not two.
  if (utf8) check(NameLengthOk(plan.name), key("name"), Rule::kNameLength);
  check_date(plan.start, key("start"), Rule::kStart);
  if (plan.first_due) check_date(*plan.first_due, key("first_due"), Rule::kFirstDue);
  // Between one and kMaxParts parts; the loop below still checks every part present, even past the
  // cap.
  check(!plan.parts.empty() && plan.parts.size() <= kMaxParts, key("parts"), Rule::kParts);
  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    const Part& part = plan.parts[k];
    const FieldPath path = ItemPath(List::kParts, k);
    check(AmountOk(part.amount), Child(path, "amount"), Rule::kAmount);
    check(MonthsOk(part.months), Child(path, "months"), Rule::kMonths);
    // Each rate field sits one level below this, e.g. rate.fixed or rate.spread_bp of the same
    // part.
    const FieldPath rate = Child(path, "rate");
    // Each rate model has its own fields; a provident rate has none to range-check here.
    std::visit(
        Overloaded{[&](const FixedRate& fixed) {
                     check(RateOk(fixed.annual.e4), Child(rate, "fixed"), Rule::kPercent);
                   },
                   [&](const LprRate& lpr) {
                     check(SpreadE4Ok(lpr.spread_e4), Child(rate, "spread_bp"), Rule::kSpread);
                     check(CycleOk(lpr.cycle_months), Child(rate, "cycle_months"),
                           Rule::kCycleMonths);
                   },
                   [](const ProvidentRate&) {},
                   [&](const BenchmarkRate& benchmark) {
                     check(FactorOk(benchmark.factor_e2), Child(rate, "factor"), Rule::kFactor);
                   }},
        part.rate);
  }
  // Only each event's own values are checked; its part index is left alone here.
  for (std::size_t k = 0; k < plan.events.size(); ++k) {
    const Event& event = plan.events[k];
    const FieldPath path = ItemPath(List::kEvents, k);
    check_date(event.date, Child(path, "date"), Rule::kEventDate);
    std::visit(
        Overloaded{
            [&](const Prepay& prepay) {
              // Settling in full names no amount.
              check(prepay.all || AmountOk(prepay.amount), Child(path, "prepay"), Rule::kPrepay);
            },
            [&](const RateChange& change) {
              check(RateOk(change.annual.e4), Child(path, "rate"), Rule::kPercent);
            },
            [&](const SpreadChange& spread) {
              check(SpreadE4Ok(spread.spread_e4), Child(path, "spread_bp"), Rule::kSpread);
            },
            [&](const Convert& convert) {
              const FieldPath inside = Child(path, "convert");
              check(CycleOk(convert.cycle_months), Child(inside, "cycle_months"),
                    Rule::kCycleMonths);
              // A conversion may keep the current spread by naming none, so the spread is checked
              // only when present.
              if (convert.spread_e4)
                check(SpreadE4Ok(*convert.spread_e4), Child(inside, "spread_bp"), Rule::kSpread);
            },
            [&](const CycleChange& cycle) {
              check(CycleOk(cycle.cycle_months), Child(path, "cycle_months"), Rule::kCycleMonths);
            }},
        event.action);
  }
  // No accounts is fine; only the cap applies.
  check(plan.accounts.size() <= kMaxAccounts, key("accounts"), Rule::kAccounts);
  for (std::size_t k = 0; k < plan.accounts.size(); ++k) {
    const Account& a = plan.accounts[k];
    const FieldPath path = ItemPath(List::kAccounts, k);
    // Balance, base and reserve may be 0, unlike a part's amount.
    const auto money = [&](Fen fen, std::string_view name) {
      check(fen >= 0 && fen <= kMaxAmountFen, Child(path, name), Rule::kMoneyOrZero);
    };
    const auto share = [&](std::int64_t e4, std::string_view name) {
      check(e4 >= 0 && e4 <= kMaxDepositShareE4, Child(path, name), Rule::kDepositShare);
    };
    // The holder's name must be non-empty and valid UTF-8; both failures share one rule.
    check(!a.who.empty() && FirstInvalidUtf8(a.who) == a.who.size(), Child(path, "who"),
          Rule::kWho);
    if (a.on) check_date(*a.on, Child(path, "on"), Rule::kAccountOn);
    money(a.balance, "balance");
    money(a.base, "base");
    money(a.reserve, "reserve");
    share(a.personal_e4, "personal");
    share(a.employer_e4, "employer");
    // Any day 1..31 passes, whatever the month's length.
    check(a.deposit_day >= 1 && a.deposit_day <= 31, Child(path, "deposit_day"), Rule::kDepositDay);
    check(a.growth_e4 >= 0 && a.growth_e4 <= kShareScale, Child(path, "growth"), Rule::kGrowth);
  }
  if (plan.offset) {
    const FieldPath path = key("offset");
    std::visit(Overloaded{[&](const MonthlyOffset& m) {
                            const FieldPath inner = Child(path, "monthly");
                            // Only a fixed monthly offset uses its amount, so other modes skip the
                            // check.
                            if (m.mode == MonthlyMode::Fixed)
                              check(AmountOk(m.amount), Child(inner, "amount"), Rule::kAmount);
                            if (m.from)
                              check_date(*m.from, Child(inner, "from"), Rule::kOffsetFrom);
                          },
                          [&](const YearlyOffset& y) {
                            const FieldPath inner = Child(path, "yearly");
                            // Non-empty, each 1..12 and strictly ascending, which also rules out
                            // repeats: {3, 9} passes, while {9, 3} and {3, 3} fail at the second
                            // month.
                            bool months = !y.months.empty();
                            for (std::size_t i = 0; i < y.months.size(); ++i)
                              months = months && y.months[i] >= 1 && y.months[i] <= 12 &&
                                       (i == 0 || y.months[i - 1] < y.months[i]);
                            check(months, Child(inner, "months"), Rule::kOffsetMonths);
                            check(y.min >= 0 && y.min <= kMaxAmountFen, Child(inner, "min"),
                                  Rule::kMoneyOrZero);
                            if (y.from)
                              check_date(*y.from, Child(inner, "from"), Rule::kOffsetFrom);
                          }},
               *plan.offset);
  }
  return errors;
}

namespace {

// Which fields of `plan` keep their own rules, from CheckPlanFields' errors: the checks that tie
// fields together leave out what needs a broken one.
PlanReadable ReadableOf(const Plan& plan, const std::vector<FieldError>& errors) {
  PlanReadable readable;
  // Sized to the plan so each error's index marks its own entry; entries start readable and are
  // only ever cleared.
  readable.part.resize(plan.parts.size());
  readable.event.resize(plan.events.size());
  for (const FieldError& e : errors) {
    // Only the first key below the list item counts: an error at the path parts[2] with keys rate,
    // fixed marks the whole rate of part 2.
    const std::string key = e.path.keys.empty() ? std::string() : e.path.keys.front();
    const auto index = static_cast<std::size_t>(e.path.index);
    switch (e.path.list) {
      case List::kParts:
        // An amount error marks nothing; a part has flags only for months and rate.
        if (key == "months") readable.part[index].months = false;
        if (key == "rate") readable.part[index].rate = false;
        break;
      case List::kEvents:
        (key == "date" ? readable.event[index].date : readable.event[index].action) = false;
        break;
      // One bad account makes the whole list unreadable.
      case List::kAccounts:
        readable.accounts = false;
        break;
      // Top-level keys; a name error marks nothing, since no cross-check uses the name.
      case List::kNone:
      case List::kSources:
        if (key == "start") readable.start = false;
        if (key == "first_due") readable.first_due = false;
        if (key == "parts") readable.parts = false;
        if (key == "accounts") readable.accounts = false;
        if (key == "offset") readable.offset = false;
        break;
    }
  }
  return readable;
}

}  // namespace

EventCheck CheckEvent(const Plan& plan, const Event& event, std::optional<std::size_t> replacing,
                      const RateTable& rates) {
  // A copy, so the caller's plan stays untouched whether the event replaces one or is appended.
  Plan with = plan;
  std::size_t index = with.events.size();
  // A missing or out-of-range index appends the event at the end instead.
  if (replacing && *replacing < with.events.size()) {
    index = *replacing;
    with.events[index] = event;
  } else {
    with.events.push_back(event);
  }
  // Keeps only errors at the event's own index in the copy.
  const auto about_event = [&](const FieldError& e) {
    return e.path.list == List::kEvents && e.path.index == static_cast<int>(index);
  };
  EventCheck check;
  const std::vector<FieldError> fields = CheckPlanFields(with);
  std::copy_if(fields.begin(), fields.end(), std::back_inserter(check.own), about_event);
  // A cross-check is run only on an event whose own fields pass; returning here leaves fit empty.
  if (!check.own.empty()) return check;
  // The mask comes from the whole copy's field errors, so breakage elsewhere in the plan does not
  // spill into this event's fit.
  const std::vector<FieldError> cross = CrossCheck(with, rates, ReadableOf(with, fields));
  std::copy_if(cross.begin(), cross.end(), std::back_inserter(check.fit), about_event);
  return check;
}

std::optional<EventAction> RateChangeFor(const Plan& plan, int part, Date date) {
  // A negative or out-of-range part offers nothing.
  if (part < 0 || static_cast<std::size_t>(part) >= plan.parts.size()) return std::nullopt;
  const RateModel& model = plan.parts[static_cast<std::size_t>(part)].rate;
  const auto* fixed = std::get_if<FixedRate>(&model);
  // The spread a SpreadChange keeps: an LPR part's own, else that of an event converting the part
  // (0 when it names none), else 0.
  std::int64_t spread = 0;
  if (const auto* lpr = std::get_if<LprRate>(&model))
    spread = lpr->spread_e4;
  else if (const auto converted = Conversions(plan, PlanReadable{})[static_cast<std::size_t>(part)])
    spread = std::get<Convert>(plan.events[*converted].action).spread_e4.value_or(0);
  // Judged from the start at the earliest: before it every event is refused for its date alone.
  const Event probe{std::max(date, plan.start), part, {}};
  // Tried in order, first fit wins: a rate change carrying a fixed part's own rate
  // (defaults::kRateChange otherwise), then a spread change keeping the current spread, then a
  // conversion with default settings.
  for (const EventAction& action :
       {EventAction{RateChange{fixed ? fixed->annual : defaults::kRateChange}},
        EventAction{SpreadChange{spread}}, EventAction{Convert{}}}) {
    Event event = probe;
    event.action = action;
    // An empty rate table: any lack of a reference LPR this causes is waved through below.
    const EventCheck check = CheckEvent(plan, event, std::nullopt, RateTable{});
    // The date is a suggestion the user changes, and a conversion's reference LPR is the rate
    // table's business: only how the action fits the part counts.
    const bool fits = std::none_of(check.fit.begin(), check.fit.end(), [](const FieldError& e) {
      return e.rule != Rule::kEventAfterLastDue && e.rule != Rule::kNoReferenceLpr;
    });
    // An action passes with no own errors and no misfit beyond the two ignored rules.
    if (check.own.empty() && fits) return action;
  }
  return std::nullopt;
}

}  // namespace gjj::plan

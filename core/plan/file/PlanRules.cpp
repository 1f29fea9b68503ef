/*
 * Checks a parsed loan plan against itself and a rate table, and turns rate series and spreads to
 * and from text. CrossCheck gathers the cross-field errors into one list in a fixed order:
 * accounts, then the first-due window, then each part's rate, then each event against its part.
 * PlanReadable flags which fields were read, and the checks skip fields it marks unreadable.
 * Events take two passes: the first finds each part's conversion, and the second judges rate,
 * spread, convert and cycle events against it.
 */
#include "gjj/planfile/PlanRules.h"

#include <iterator>

#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan::rules {

using namespace std::chrono;

// A date counts only if it is a real calendar day inside the inclusive span from kFirstDay to
// kLastDay.
bool DateOk(Date d) {
  return d.ok() && kFirstDay <= d && d <= kLastDay;
}

namespace {
// A plain array, so that a series added without a name fails to build.
constexpr std::string_view kSeriesNames[] = {"1 年期 LPR",
                                             "5 年期 LPR",
                                             "首套公积金贷款利率（5 年及以下）",
                                             "首套公积金贷款利率（5 年以上）",
                                             "二套公积金贷款利率（5 年及以下）",
                                             "二套公积金贷款利率（5 年以上）",
                                             "5 年以上商业贷款基准利率",
                                             "公积金账户存款利率"};
static_assert(std::size(kSeriesNames) == kSeriesCount);
}  // namespace

std::string_view SeriesKey(Series s) {
  return KeyOf(kSeriesKeys, s);
}

std::optional<Series> SeriesFromKey(std::string_view key) {
  return FromKey(kSeriesKeys, key);
}

std::string SeriesName(Series s) {
  // Indexes by the enum's underlying value, which the static_assert on the array's size keeps in
  // range.
  return std::string(kSeriesNames[static_cast<std::size_t>(s)]);
}

std::optional<std::int64_t> ParseSpreadE4(std::string_view text) {
  // The sign is handled here because ParseScaled refuses it; a lone "-" leaves empty text for
  // ParseScaled to judge.
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // ParseScaled takes digits with an optional point and refuses signs and exponents; the bound
  // on the digits keeps it far from overflow.
  if (text.size() > 24) return std::nullopt;
  const auto e4 = ParseScaled(text, kSpreadDecimals);
  if (!e4) return std::nullopt;
  return negative ? -*e4 : *e4;
}

std::string SpreadText(std::int64_t e4) {
  const bool negative = e4 < 0;
  // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(e4) : static_cast<std::uint64_t>(e4);
  // Whole basis points come first, then the remainder as up to two digits with a trailing zero
  // dropped; if kSpreadE4PerBp is 100, -1250 gives "-12.5" and 1207 gives "12.07".
  std::string text = std::to_string(magnitude / kSpreadE4PerBp);
  if (const auto hundredths = magnitude % kSpreadE4PerBp; hundredths != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  return negative ? "-" + text : text;
}

namespace {

template <typename T>
const T& At(const std::vector<T>& fields, std::size_t k) {
  // An index past the end gets a shared default-constructed value, so a readable list shorter than
  // the plan's list never reads out of bounds.
  static const T kReadable{};
  return k < fields.size() ? fields[k] : kReadable;
}

// The accounts against the plan and the rate table: an offset needs an account, and every
// account's first day a published deposit rate.
void CrossCheckAccounts(const Plan& plan, const RateTable& rates, const PlanReadable& readable,
                        std::vector<FieldError>& errors) {
  // Reported only when the account list itself was read, since an unreadable list also looks
  // empty.
  if (plan.offset && plan.accounts.empty() && readable.accounts)
    errors.push_back({.rule = Rule::kOffsetWithoutAccounts, .path = {.keys = {"offset"}}});
  // An account without its own day falls back to the start, so no account can be checked while the
  // start is unknown.
  if (!readable.start) return;
  for (std::size_t k = 0; k < plan.accounts.size(); ++k) {
    const Date on = plan.accounts[k].on.value_or(plan.start);
    if (!rates.InForce(Series::Deposit, on))
      errors.push_back({.rule = Rule::kNoDepositRate,
                        .path = Child(ItemPath(List::kAccounts, k), "on"),
                        .date = on});
  }
}

}  // namespace

std::vector<FieldError> CrossCheck(const Plan& plan, const RateTable& rates,
                                   const PlanReadable& readable) {
  std::vector<FieldError> errors;
  CrossCheckAccounts(plan, rates, readable, errors);
  if (plan.first_due && readable.start && readable.first_due) {
    // The deadline is two months past the start, passing the start's day to AddMonths; the first
    // due date must fall strictly after the start and no later than that deadline.
    const Date latest = AddMonths(plan.start, 2, static_cast<unsigned>(plan.start.day()));
    if (!(plan.start < *plan.first_due && *plan.first_due <= latest))
      errors.push_back(
          {.rule = Rule::kFirstDueWindow, .path = {.keys = {"first_due"}}, .date = latest});
  }

  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    const Part& part = plan.parts[k];
    const auto& ok = At(readable.part, k);
    const FieldPath rate_path = Child(ItemPath(List::kParts, k), "rate");
    if (!ok.rate) continue;
    const bool benchmark = std::holds_alternative<BenchmarkRate>(part.rate);
    // A benchmark rate needs a term of at least kMinBenchmarkMonths, checked only when the term
    // was read.
    if (benchmark && ok.months && part.months < kMinBenchmarkMonths)
      errors.push_back({.rule = Rule::kBenchmarkTerm, .path = rate_path});
    if (!readable.start) continue;
    // A provident rate's series depends on the term, so it cannot be chosen without readable
    // months.
    if (std::holds_alternative<ProvidentRate>(part.rate) && !ok.months) continue;
    const auto series = ModelSeries(part.rate, part.months);
    // When ModelSeries yields no series, the part has no published rate to check.
    if (series && !rates.InForce(*series, plan.start))
      errors.push_back({.rule = Rule::kNoPublishedRate,
                        .path = rate_path,
                        .date = plan.start,
                        .series = *series});
  }

  // Without a readable parts list, no event can be matched to its part, so the event checks stop
  // here.
  if (!readable.parts) return errors;
  // Each part's conversion to the LPR: its earliest convert event (file order on one day).
  std::vector<std::optional<std::size_t>> conversion(plan.parts.size());
  for (std::size_t k = 0; k < plan.events.size(); ++k) {
    const Event& event = plan.events[k];
    const auto& ok = At(readable.event, k);
    // Only convert events with a readable part, date and action and an in-range part index can
    // mark a conversion.
    if (!ok.part || !ok.date || !ok.action || !std::holds_alternative<Convert>(event.action) ||
        event.part < 0 || static_cast<std::size_t>(event.part) >= plan.parts.size())
      continue;
    auto& first = conversion[static_cast<std::size_t>(event.part)];
    if (!first || event.date < plan.events[*first].date) first = k;
  }
  for (std::size_t k = 0; k < plan.events.size(); ++k) {
    const Event& event = plan.events[k];
    const auto& ok = At(readable.event, k);
    const FieldPath path = ItemPath(List::kEvents, k);
    if (!ok.part) continue;
    // An out-of-range index is reported with the part count as its number; with no parts at all it
    // is skipped without an error.
    if (event.part < 0 || static_cast<std::size_t>(event.part) >= plan.parts.size()) {
      if (!plan.parts.empty())
        errors.push_back({.rule = Rule::kPartOutOfRange,
                          .path = Child(path, "part"),
                          .number = static_cast<std::int64_t>(plan.parts.size())});
      continue;
    }
    const Part& part = plan.parts[static_cast<std::size_t>(event.part)];
    const auto& part_ok = At(readable.part, static_cast<std::size_t>(event.part));
    if (ok.date && readable.start && readable.first_due && part_ok.months) {
      // The part's last due date comes from the due calendar at its term; an event dated later is
      // reported with that date.
      const Date last_due = DueCalendar(plan).Due(part.months);
      if (last_due < event.date)
        errors.push_back({.rule = Rule::kEventAfterLastDue,
                          .path = Child(path, "date"),
                          .date = last_due,
                          .number = event.part});
    }
    if (!ok.action || !part_ok.rate) continue;
    const auto converted = conversion[static_cast<std::size_t>(event.part)];
    const std::optional<Date> converted_on =
        converted ? std::optional<Date>(plan.events[*converted].date) : std::nullopt;
    // Whether the event is dated on or after the part's conversion; unknown without its date.
    const bool after_conversion = converted_on && ok.date && *converted_on <= event.date;
    // Both flags are false when the conversion or the event date is unknown, so neither ordering
    // rule fires.
    const bool before_conversion = converted_on && ok.date && event.date < *converted_on;
    const bool lpr = std::holds_alternative<LprRate>(part.rate);
    const bool convertible = std::holds_alternative<FixedRate>(part.rate) ||
                             std::holds_alternative<BenchmarkRate>(part.rate);
    const auto add = [&](Rule rule, std::string_view key, std::optional<Date> date = {}) {
      errors.push_back({.rule = rule, .path = Child(path, key), .date = date});
    };
    // Prepay events need no checks; each other action returns after its first error.
    std::visit(Overloaded{[](const Prepay&) {},
                          [&](const RateChange&) {
                            if (!std::holds_alternative<FixedRate>(part.rate))
                              add(Rule::kRateOnNonFixed, "rate");
                            else if (after_conversion)
                              add(Rule::kRateAfterConvert, "rate", converted_on);
                          },
                          [&](const SpreadChange&) {
                            if (lpr) return;
                            // On a convertible part a spread change is valid only once a
                            // conversion exists, and only on or after its date.
                            if (!convertible || !converted_on)
                              add(Rule::kSpreadOnNonLpr, "spread_bp");
                            else if (before_conversion)
                              add(Rule::kSpreadBeforeConvert, "spread_bp", converted_on);
                          },
                          [&](const Convert& convert) {
                            if (!convertible) return add(Rule::kConvertNonConvertible, "convert");
                            if (!ok.date) return;
                            if (readable.start && event.date < plan.start)
                              return add(Rule::kConvertBeforeStart, "date", plan.start);
                            // The earliest convert for a part is the one kept, so any other
                            // convert event of that part is a second conversion, even one on the
                            // same day later in the file.
                            if (converted && *converted != k)
                              return add(Rule::kSecondConvert, "convert", converted_on);
                            // The LPR must be in force on the reference day derived from the
                            // convert date, not on the convert date itself.
                            const Date reference = ConvertReferenceDay(event.date);
                            if (!rates.InForce(LprSeries(convert.tenor), reference))
                              errors.push_back({.rule = Rule::kNoReferenceLpr,
                                                .path = Child(path, "convert"),
                                                .date = reference,
                                                .series = LprSeries(convert.tenor)});
                          },
                          [&](const CycleChange&) {
                            // Without its date, whether a converted part was converted by then is
                            // unknown.
                            if (lpr || after_conversion || (converted_on && !ok.date)) return;
                            // Cycle changes are allowed only on LPR parts or on or after a part's
                            // conversion.
                            add(Rule::kCycleOnNonLpr, "cycle_months");
                          }},
               event.action);
  }
  return errors;
}

}  // namespace gjj::plan::rules

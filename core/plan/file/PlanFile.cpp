/*
 * Reads plan and rate files from JSON text into a Plan and a RateTable, and writes a Plan back as
 * JSON text. Reading parses into a json::Value tree that PlanReader or RateReader walks with
 * Fields and FieldReader, reporting each problem at its position in one Problems collection while
 * still building as much of the value as it can. PlanReader also records which fields were
 * readable and where each key stood, so CrossCheck's errors can be placed in the text too; the
 * caller receives the collection's First() error. Writing assembles the text by hand and picks the
 * lowest file version that can hold what the plan uses.
 */
#include "gjj/planfile/PlanFile.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/JsonFields.h"
#include "gjj/planfile/JsonTree.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj::plan {
namespace {

using json::Kind;
using json::Value;
using namespace rules;

using Problems = json::Problems<FieldError>;
using Fields = json::Fields<FieldError>;

// Readers of one field: the value when it keeps its rule, else nullopt with the problem reported.
// A missing value (nullptr) was reported by Fields::Required already.
struct FieldReader {
  // Borrowed from the caller, who keeps the Fields alive for as long as this reader is used.
  const Fields& fields;

  // A required key missing is reported by Required; an optional one comes back as nullptr without
  // a problem.
  const Value* Get(std::string_view key, bool required) const {
    return required ? fields.Required(key) : fields.Find(key);
  }
  template <typename T>
  std::optional<T> Fail(const Value& v, std::string_view key, Rule rule,
                        std::optional<Date> date = std::nullopt) const {
    // Reports at the value's own position; returning nullopt of any T lets each reader return the
    // failure directly, and callers that only report pass int.
    fields.problems().Add(v.at, {.rule = rule, .path = fields.Path(key), .date = date});
    return std::nullopt;
  }

  // Only a JSON string passes; an empty string is accepted here.
  std::optional<std::string> Text(std::string_view key, Rule message, bool required = true) const {
    const Value* v = Get(key, required);
    if (v == nullptr) return std::nullopt;
    if (v->kind != Kind::String) return Fail<std::string>(*v, key, message);
    return v->text;
  }
  std::optional<std::int64_t> Integer(std::string_view key, Rule message,
                                      bool (*ok)(std::int64_t)) const {
    const Value* v = Get(key, true);
    if (v == nullptr) return std::nullopt;
    // A null ok accepts any integer; a float or a string fails even when it holds a whole number.
    if (v->kind != Kind::Integer || (ok != nullptr && !ok(v->integer)))
      return Fail<std::int64_t>(*v, key, message);
    return v->integer;
  }
  // The number must be written as a JSON string, parsed with the given count of decimals into a
  // scaled integer, then range-checked by ok; a bare JSON number fails.
  std::optional<std::int64_t> Scaled(std::string_view key, Rule message, int decimals,
                                     bool (*ok)(std::int64_t)) const {
    const Value* v = Get(key, true);
    if (v == nullptr) return std::nullopt;
    const auto scaled = v->kind == Kind::String ? ParseScaled(v->text, decimals) : std::nullopt;
    if (!scaled || !ok(*scaled)) return Fail<std::int64_t>(*v, key, message);
    return scaled;
  }
  std::optional<Date> DateField(std::string_view key, Rule message, bool required = true) const {
    const Value* v = Get(key, required);
    if (v == nullptr) return std::nullopt;
    const auto date = v->kind == Kind::String ? ParseDateShape(v->text) : std::nullopt;
    // A value of the wrong shape is reported without a date.
    if (!date) return Fail<Date>(*v, key, message);
    // A well-shaped date that breaks DateOk is reported with the date, so the message can show it.
    if (!DateOk(*date)) return Fail<Date>(*v, key, message, *date);
    return date;
  }
  template <typename E, std::size_t N>
  std::optional<E> Choice(std::string_view key, Rule message,
                          const KeyEntry<E> (&choices)[N]) const {
    const Value* v = Get(key, true);
    if (v == nullptr) return std::nullopt;
    // A string is matched against the key table; any other kind, or an unknown key, fails.
    if (v->kind == Kind::String)
      if (const auto e = FromKey(choices, v->text)) return e;
    return Fail<E>(*v, key, message);
  }
};

// Lets any integer through as a part index; ReadEvent maps one beyond int to -1.
bool AnyInteger(std::int64_t) {
  return true;
}

// The format and the version, which is returned when it is one this reader reads (1..newest).
std::optional<std::int64_t> CheckHeader(const FieldReader& read, const char* format,
                                        Rule format_rule, std::int64_t newest) {
  const Value* v = read.fields.Required("format");
  // A wrong format is reported, but reading goes on, so later problems are found too.
  if (v != nullptr && !(v->kind == Kind::String && v->text == format))
    read.Fail<int>(*v, "format", format_rule);
  const Value* version = read.fields.Required("version");
  if (version == nullptr) return std::nullopt;
  // Only 1..newest is returned; for newest 3, a version of 4 and one of 0 both yield nullopt.
  if (version->kind == Kind::Integer && version->integer >= 1 && version->integer <= newest)
    return version->integer;
  // A version above newest gets its own rule and carries its text, so the message can name it.
  const bool newer = version->kind == Kind::Integer && version->integer > newest;
  // A clamped integer keeps its digits as written.
  read.fields.problems().Add(version->at,
                             {.rule = newer ? Rule::kNewerVersion : Rule::kVersion,
                              .path = read.fields.Path("version"),
                              .number = newest,
                              .text = !newer                  ? std::string()
                                      : version->text.empty() ? std::to_string(version->integer)
                                                              : version->text});
  // Callers then read with version1 false, i.e. as the newest layout.
  return std::nullopt;
}

// Among the keys of an object, the choice keys present (duplicates not counted again): the first
// is the choice, read as usual; a second one is reported where it stands, none where the object
// closes. `single` tells whether the choice was the only one.
struct OneChoice {
  // Points into the object's member keys, so it lives as long as the parsed tree.
  std::optional<std::string_view> key;
  bool single = false;
};
template <std::size_t N>
OneChoice OneOf(const Value& object, const FieldPath& path, const std::string_view (&choices)[N],
                Rule none_message, Rule two_message, Problems& problems) {
  OneChoice choice;
  for (const json::Member& m : object.members) {
    // A repeated key is left to Fields to report and does not count as a second choice.
    if (m.duplicate ||
        std::find(std::begin(choices), std::end(choices), m.key) == std::end(choices))
      continue;
    // The second choice key ends the scan, so only one two_message is reported however many
    // follow.
    if (choice.key) {
      problems.Add(m.at, path, two_message);
      choice.single = false;
      return choice;
    }
    choice = {m.key, true};
  }
  // With no choice at all, the problem is placed where the object closes.
  if (!choice.key) problems.Add(object.end, path, none_message);
  return choice;
}

struct PlanReader {
  Problems problems;
  // Position of each key, by path text, filled by every Fields given &places; ReadPlanFile places
  // cross-check errors with it.
  std::map<std::string, std::size_t> places;
  // Which parts of the plan read cleanly, handed to CrossCheck so it skips what rests on a bad
  // field.
  PlanReadable readable;
  bool version1 = false;  // keys and values of version 2 are refused

  // A key or value of version 2 in a version-1 file, whatever its value.
  void NeedsVersion2(const Fields& fields, std::string_view key, const Value& v) {
    problems.Add(
        v.at, {.rule = Rule::kNeedsVersion2, .path = fields.Path(key), .text = std::string(key)});
  }

  // spread_bp: whole basis points, or (version 2) a number with at most two decimals as written.
  std::optional<std::int64_t> ReadSpread(const Fields& fields, bool required) {
    constexpr std::string_view kKey = "spread_bp";
    const Value* v = required ? fields.Required(kKey) : fields.Find(kKey);
    if (v == nullptr) return std::nullopt;
    if (v->kind == Kind::Integer && v->integer >= -kMaxSpreadBp && v->integer <= kMaxSpreadBp)
      return v->integer * kSpreadE4PerBp;
    // In version 1 a float with a decimal point is a version-2 feature; other floats fall through
    // to kSpread.
    if (v->kind == Kind::Float && version1 && v->text.find('.') != std::string::npos) {
      NeedsVersion2(fields, kKey, *v);
      return std::nullopt;
    }
    if (v->kind == Kind::Float && !version1)
      if (const auto e4 = ParseSpreadE4(v->text); e4 && SpreadE4Ok(*e4)) return e4;
    problems.Add(v->at, fields.Path(kKey), Rule::kSpread);
    return std::nullopt;
  }

  // cycle_months: 12, 6 or 3; absent (when optional) the default.
  std::optional<int> ReadCycle(const Fields& fields, bool required) {
    constexpr std::string_view kKey = "cycle_months";
    const Value* v = required ? fields.Required(kKey) : fields.Find(kKey);
    // A required key that is missing was already reported by Required.
    if (v == nullptr) return required ? std::nullopt : std::optional<int>(kDefaultCycleMonths);
    // Version 1 refuses the key itself, even when its value is a valid cycle.
    if (version1) {
      NeedsVersion2(fields, kKey, *v);
      return std::nullopt;
    }
    if (v->kind == Kind::Integer && CycleOk(v->integer)) return static_cast<int>(v->integer);
    problems.Add(v->at, fields.Path(kKey), Rule::kCycleMonths);
    return std::nullopt;
  }

  std::optional<RateModel> ReadRate(const Value& v, const FieldPath& path) {
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, Rule::kRateObject);
      return std::nullopt;
    }
    // The first model key chooses; a second is reported, and single stays false.
    const OneChoice choice =
        OneOf(v, path, kRateModelKeys, Rule::kNoModel, Rule::kTwoModels, problems);
    const auto model = choice.key;
    // With two models every key of either is allowed: the second model is the problem.
    std::vector<std::string_view> keys = {"fixed",        "lpr",       "spread_bp", "reprice",
                                          "cycle_months", "provident", "benchmark", "factor"};
    // With a single model only its own keys are allowed, so a stray key of another model is
    // reported as unknown.
    if (choice.single && model == KeyOfModel<FixedRate>()) keys = {"fixed"};
    if (choice.single && model == KeyOfModel<LprRate>())
      keys = {"lpr", "spread_bp", "reprice", "cycle_months"};
    if (choice.single && model == KeyOfModel<ProvidentRate>()) keys = {"provident"};
    if (choice.single && model == KeyOfModel<BenchmarkRate>())
      keys = {"benchmark", "factor", "reprice"};
    const Fields fields(v, path, keys, problems);
    const FieldReader read{fields};
    if (model == KeyOfModel<FixedRate>()) {
      const auto e4 = read.Scaled("fixed", Rule::kPercent, kRateDecimals, RateOk);
      // With two models nothing is returned, yet the first model's fields are still read for their
      // own problems.
      if (e4 && choice.single) return FixedRate{Rate{*e4}};
    } else if (model == KeyOfModel<LprRate>()) {
      const auto tenor = read.Choice("lpr", Rule::kTenor, kTenorKeys);
      const auto spread = ReadSpread(fields, true);
      const auto reprice = read.Choice("reprice", Rule::kReprice, kRepriceKeys);
      const auto cycle = ReadCycle(fields, false);
      if (tenor && spread && reprice && cycle && choice.single)
        return LprRate{*tenor, *spread, *reprice, *cycle};
    } else if (model == KeyOfModel<ProvidentRate>()) {
      const auto home = read.Choice("provident", Rule::kHome, kHomeKeys);
      if (home && choice.single) return ProvidentRate{*home};
    } else if (model == KeyOfModel<BenchmarkRate>()) {
      const Value* which = fields.Find("benchmark");
      bool known = false;
      // Version 1 refuses benchmark outright; version 2 accepts only kBenchmarkGt5Key.
      if (version1)
        NeedsVersion2(fields, "benchmark", *which);
      else if (which->kind == Kind::String && which->text == kBenchmarkGt5Key)
        known = true;
      else
        read.Fail<int>(*which, "benchmark", Rule::kBenchmark);
      // The factor and reprice are read even after a bad benchmark, so their problems are reported
      // too.
      const auto factor = read.Scaled("factor", Rule::kFactor, kFactorDecimals, FactorOk);
      const auto reprice = read.Choice("reprice", Rule::kReprice, kRepriceKeys);
      if (known && factor && reprice && choice.single) return BenchmarkRate{*factor, *reprice};
    }
    return std::nullopt;
  }

  Part ReadPart(const Value& v, std::size_t k) {
    Part part;
    // One readable entry is appended per part before any return, so readable.part lines up with
    // the index k.
    auto& ok = readable.part.emplace_back();
    const FieldPath path = ItemPath(List::kParts, k);
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, Rule::kPart);
      // A part that is not an object leaves both months and rate unreadable.
      ok = {false, false};
      return part;
    }
    const Fields fields(v, path, {"kind", "amount", "months", "method", "rate"}, problems, &places);
    const FieldReader read{fields};
    // Defaults after a failed kind or method keep the Part complete; the problem has already been
    // recorded.
    part.kind = read.Choice("kind", Rule::kKind, kKindKeys).value_or(PartKind::Commercial);
    part.amount = read.Scaled("amount", Rule::kAmount, kMoneyDecimals, AmountOk).value_or(0);
    const auto months = read.Integer("months", Rule::kMonths, MonthsOk);
    // Only months and rate are flagged; an amount that fails reads as 0 but stays readable.
    ok.months = months.has_value();
    part.months = static_cast<int>(months.value_or(0));
    part.method = read.Choice("method", Rule::kMethod, kMethodKeys).value_or(Method::Installment);
    const Value* rate = fields.Required("rate");
    // A missing rate was reported by Required and leaves the rate unreadable.
    const auto model = rate != nullptr ? ReadRate(*rate, fields.Path("rate")) : std::nullopt;
    ok.rate = model.has_value();
    if (model) part.rate = *model;
    return part;
  }

  Event ReadEvent(const Value& v, std::size_t k) {
    Event event;
    auto& ok = readable.event.emplace_back();
    const FieldPath path = ItemPath(List::kEvents, k);
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, Rule::kEvent);
      // Date, part and action of a non-object are all unreadable.
      ok = {false, false, false};
      return event;
    }
    // Both no action and two actions are reported with the same rule.
    const OneChoice choice =
        OneOf(v, path, kEventActionKeys, Rule::kAction, Rule::kAction, problems);
    const auto action = choice.key;
    std::vector<std::string_view> keys = {"date", "part",      "prepay",  "strategy",
                                          "rate", "spread_bp", "convert", "cycle_months"};
    // With a single action only the date, part and that action's keys are allowed.
    if (choice.single && action == KeyOfAction<Prepay>())
      keys = {"date", "part", "prepay", "strategy"};
    if (choice.single && action == KeyOfAction<RateChange>()) keys = {"date", "part", "rate"};
    if (choice.single && action == KeyOfAction<SpreadChange>())
      keys = {"date", "part", "spread_bp"};
    if (choice.single && action == KeyOfAction<Convert>()) keys = {"date", "part", "convert"};
    if (choice.single && action == KeyOfAction<CycleChange>())
      keys = {"date", "part", "cycle_months"};
    const Fields fields(v, path, keys, problems, &places);
    const FieldReader read{fields};
    const auto date = read.DateField("date", Rule::kEventDate);
    ok.date = date.has_value();
    if (date) event.date = *date;
    const auto part = read.Integer("part", Rule::kPartIndex, AnyInteger);
    // Only the integer's kind is judged here; an index past the last part is left to the
    // cross-check.
    ok.part = part.has_value();
    // An index beyond int is out of range like any other; -1 says so.
    if (part) event.part = *part >= 0 && *part <= INT_MAX ? static_cast<int>(*part) : -1;
    // The action is readable only when exactly one action key is present.
    ok.action = choice.single;
    if (action == KeyOfAction<Prepay>()) {
      Prepay prepay;
      const Value* amount = fields.Find("prepay");
      if (amount->kind == Kind::String && amount->text == kPrepayAllKey) {
        // Version 1 refuses settling in full, but the prepay is still marked all.
        if (version1) NeedsVersion2(fields, "prepay", *amount);
        prepay.all = true;
      } else {
        prepay.amount = read.Scaled("prepay", Rule::kPrepay, kMoneyDecimals, AmountOk).value_or(0);
      }
      // Settling in full takes a strategy too, checked and then of no effect.
      prepay.strategy =
          read.Choice("strategy", Rule::kStrategy, kStrategyKeys).value_or(Strategy::Shorten);
      event.action = prepay;
    } else if (action == KeyOfAction<RateChange>()) {
      event.action =
          RateChange{Rate{read.Scaled("rate", Rule::kPercent, kRateDecimals, RateOk).value_or(0)}};
    } else if (action == KeyOfAction<SpreadChange>()) {
      event.action = SpreadChange{ReadSpread(fields, true).value_or(0)};
    } else if (action == KeyOfAction<Convert>()) {
      const auto convert = ReadConvert(fields);
      if (convert) event.action = *convert;
      // A conversion that fails to read leaves the action unreadable and the event's default
      // action in place.
      ok.action = ok.action && convert.has_value();
    } else if (action == KeyOfAction<CycleChange>()) {
      event.action = CycleChange{ReadCycle(fields, true).value_or(kDefaultCycleMonths)};
    }
    return event;
  }

  // {"lpr": …, "reprice": …, "cycle_months"?: …, "spread_bp"?: …}
  std::optional<Convert> ReadConvert(const Fields& event) {
    // convert is the chosen action key here, so it is present.
    const Value& v = *event.Find("convert");
    // A version-1 file is reported but the object is still read, so its own problems surface too.
    if (version1) NeedsVersion2(event, "convert", v);
    if (v.kind != Kind::Object) {
      problems.Add(v.at, event.Path("convert"), Rule::kConvertObject);
      return std::nullopt;
    }
    const Fields fields(v, event.Path("convert"), {"lpr", "reprice", "cycle_months", "spread_bp"},
                        problems);
    const FieldReader read{fields};
    const auto tenor = read.Choice("lpr", Rule::kTenor, kTenorKeys);
    const auto reprice = read.Choice("reprice", Rule::kReprice, kRepriceKeys);
    const auto cycle = ReadCycle(fields, false);
    // The spread is optional: absent means keep the current one, while present but bad fails the
    // conversion.
    const bool has_spread = fields.Find("spread_bp") != nullptr;
    const auto spread = has_spread ? ReadSpread(fields, false) : std::nullopt;
    if (!tenor || !reprice || !cycle || (has_spread && !spread)) return std::nullopt;
    return Convert{*tenor, *reprice, *cycle, spread};
  }

  // A money field that may be 0: balance, base, reserve, min.
  static bool MoneyOrZeroOk(std::int64_t fen) { return fen >= 0 && fen <= kMaxAmountFen; }
  // The same ranges CheckPlanFields applies to an account's shares, growth and deposit day.
  static bool DepositShareOk(std::int64_t e4) { return e4 >= 0 && e4 <= kMaxDepositShareE4; }
  static bool GrowthOk(std::int64_t e4) { return e4 >= 0 && e4 <= kShareScale; }
  static bool DepositDayOk(std::int64_t day) { return day >= 1 && day <= 31; }

  std::optional<Account> ReadAccount(const Value& v, std::size_t k) {
    const FieldPath path = ItemPath(List::kAccounts, k);
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, Rule::kAccount);
      return std::nullopt;
    }
    const Fields fields(v, path,
                        {"who", "on", "balance", "base", "personal", "employer", "deposit_day",
                         "growth", "reserve", "rounding"},
                        problems, &places);
    const FieldReader read{fields};
    Account account;
    const auto who = read.Text("who", Rule::kWho);
    // Text accepts an empty string, so an empty holder is reported here.
    if (who && who->empty()) read.Fail<int>(*fields.Find("who"), "who", Rule::kWho);
    const bool has_on = fields.Find("on") != nullptr;
    // on is optional: absent passes, present but bad fails the account.
    const auto on = has_on ? read.DateField("on", Rule::kAccountOn) : std::nullopt;
    const auto money = [&](std::string_view key) {
      return read.Scaled(key, Rule::kMoneyOrZero, kMoneyDecimals, MoneyOrZeroOk);
    };
    const auto balance = money("balance");
    const auto base = money("base");
    const auto personal =
        read.Scaled("personal", Rule::kDepositShare, kShareDecimals, DepositShareOk);
    const auto employer =
        read.Scaled("employer", Rule::kDepositShare, kShareDecimals, DepositShareOk);
    const auto day = read.Integer("deposit_day", Rule::kDepositDay, DepositDayOk);
    const bool has_growth = fields.Find("growth") != nullptr;
    const auto growth = has_growth ? read.Scaled("growth", Rule::kGrowth, kShareDecimals, GrowthOk)
                                   : std::optional<std::int64_t>(0);
    const auto reserve = money("reserve");
    const auto rounding = read.Choice("rounding", Rule::kRounding, kRoundingKeys);
    // Every field must read for an account to be returned; each failing one has already been
    // reported.
    if (!who || (has_on && !on) || !balance || !base || !personal || !employer || !day || !growth ||
        !reserve || !rounding)
      return std::nullopt;
    account = {*who,    on,       *balance, *base, *personal, *employer, static_cast<int>(*day),
               *growth, *reserve, *rounding};
    return account;
  }

  // months: a non-empty list of distinct months 1..12, kept ascending.
  std::optional<std::vector<int>> ReadMonths(const Fields& fields) {
    const Value* v = fields.Required("months");
    if (v == nullptr) return std::nullopt;
    std::vector<int> months;
    // Must be a non-empty array; the first item that is out of range or repeated ends the scan.
    bool ok = v->kind == Kind::Array && !v->items.empty();
    if (ok)
      for (const Value& item : v->items) {
        const bool month = item.kind == Kind::Integer && item.integer >= 1 && item.integer <= 12;
        if (!month || std::find(months.begin(), months.end(), item.integer) != months.end()) {
          ok = false;
          break;
        }
        months.push_back(static_cast<int>(item.integer));
      }
    if (!ok) {
      problems.Add(v->at, fields.Path("months"), Rule::kOffsetMonths);
      return std::nullopt;
    }
    // Sorted so the list is ascending, as CheckPlanFields requires: [9, 3] becomes [3, 9].
    std::sort(months.begin(), months.end());
    return months;
  }

  std::optional<Offset> ReadOffset(const Value& v, const FieldPath& path) {
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, Rule::kOffset);
      return std::nullopt;
    }
    const OneChoice choice = OneOf(v, path, kOffsetKeys, Rule::kOffset, Rule::kOffset, problems);
    // Built before the single check, so unknown keys are reported even when the choice failed.
    const Fields outer(v, path, {"monthly", "yearly"}, problems, &places);
    if (!choice.single) return std::nullopt;
    const Value& inner = *outer.Find(*choice.key);
    const FieldPath inner_path = outer.Path(*choice.key);
    // The first entry of kOffsetKeys is taken as the monthly choice.
    const bool monthly = choice.key == kOffsetKeys[0];
    if (inner.kind != Kind::Object) {
      problems.Add(inner.at, inner_path, monthly ? Rule::kMonthlyObject : Rule::kYearlyObject);
      return std::nullopt;
    }
    if (monthly) {
      // amount belongs to a fixed offset alone.
      const Value* mode_value = nullptr;
      // mode is looked up directly, before any Fields exists, because the keys allowed depend on
      // it.
      for (const json::Member& m : inner.members)
        if (m.key == "mode" && !m.duplicate) mode_value = &m.value;
      const bool fixed = mode_value != nullptr && mode_value->kind == Kind::String &&
                         FromKey(kMonthlyModeKeys, mode_value->text) == MonthlyMode::Fixed;
      std::vector<std::string_view> keys = {"mode", "parts", "from"};
      // amount is allowed only in fixed mode, so elsewhere it is reported as an unknown key.
      if (fixed) keys.push_back("amount");
      const Fields fields(inner, inner_path, keys, problems, &places);
      const FieldReader read{fields};
      const auto mode = read.Choice("mode", Rule::kMonthlyMode, kMonthlyModeKeys);
      const auto amount = fixed ? read.Scaled("amount", Rule::kAmount, kMoneyDecimals, AmountOk)
                                : std::optional<std::int64_t>(0);
      const auto parts = read.Choice("parts", Rule::kOffsetParts, kOffsetPartsKeys);
      const bool has_from = fields.Find("from") != nullptr;
      const auto from = has_from ? read.DateField("from", Rule::kOffsetFrom) : std::nullopt;
      if (!mode || !amount || !parts || (has_from && !from)) return std::nullopt;
      std::optional<Offset> offset(std::in_place, std::in_place_type<MonthlyOffset>);
      auto& m = std::get<MonthlyOffset>(*offset);
      m.mode = *mode;
      m.amount = *amount;
      m.parts = *parts;
      m.from = from;
      return offset;
    }
    const Fields fields(inner, inner_path,
                        {"months", "installment_first", "strategy", "min", "parts", "from"},
                        problems, &places);
    const FieldReader read{fields};
    const auto months = ReadMonths(fields);
    std::optional<bool> first;
    if (const Value* f = fields.Required("installment_first")) {
      // Only a JSON boolean passes; its value sits in the integer field, nonzero for true.
      if (f->kind == Kind::Boolean)
        first = f->integer != 0;
      else
        read.Fail<int>(*f, "installment_first", Rule::kInstallmentFirst);
    }
    const auto strategy = read.Choice("strategy", Rule::kStrategy, kStrategyKeys);
    const auto min = read.Scaled("min", Rule::kMoneyOrZero, kMoneyDecimals, MoneyOrZeroOk);
    const auto parts = read.Choice("parts", Rule::kOffsetParts, kOffsetPartsKeys);
    const bool has_from = fields.Find("from") != nullptr;
    const auto from = has_from ? read.DateField("from", Rule::kOffsetFrom) : std::nullopt;
    // The offset is returned only when every required value and any given from date read cleanly.
    if (!months || !first || !strategy || !min || !parts || (has_from && !from))
      return std::nullopt;
    std::optional<Offset> offset(std::in_place, std::in_place_type<YearlyOffset>);
    auto& y = std::get<YearlyOffset>(*offset);
    y.months = std::move(*months);
    y.installment_first = *first;
    y.strategy = *strategy;
    y.min = *min;
    y.parts = *parts;
    y.from = from;
    return offset;
  }

  // accounts and offset: keys of version 3.
  void ReadAccountKeys(const Fields& fields, bool before3, Plan& plan) {
    const Value* accounts = fields.Find("accounts");
    const Value* offset = fields.Find("offset");
    // Before version 3 both keys are refused, and accounts are marked unreadable even when absent.
    if (before3) {
      if (accounts != nullptr) NeedsVersion3(fields, "accounts", *accounts);
      if (offset != nullptr) NeedsVersion3(fields, "offset", *offset);
      readable.accounts = false;
      return;
    }
    if (accounts != nullptr) {
      // Must be a non-empty array of at most kMaxAccounts.
      const bool list = accounts->kind == Kind::Array && !accounts->items.empty();
      if (!list || accounts->items.size() > kMaxAccounts) {
        // Too many accounts are reported at the first item past the cap; a non-list at the value
        // itself.
        const std::size_t at = list ? accounts->items[kMaxAccounts].at : accounts->at;
        problems.Add(at, fields.Path("accounts"), Rule::kAccounts);
        readable.accounts = false;
      }
      if (list)
        for (std::size_t k = 0; k < std::min(accounts->items.size(), kMaxAccounts); ++k) {
          auto account = ReadAccount(accounts->items[k], k);
          if (account)
            plan.accounts.push_back(std::move(*account));
          else
            readable.accounts = false;
        }
    }
    if (offset != nullptr) {
      plan.offset = ReadOffset(*offset, fields.Path("offset"));
      // Present but bad leaves offset empty and unreadable; absent keeps it readable.
      readable.offset = plan.offset.has_value();
    }
  }

  void NeedsVersion3(const Fields& fields, std::string_view key, const Value& v) {
    problems.Add(
        v.at, {.rule = Rule::kNeedsVersion3, .path = fields.Path(key), .text = std::string(key)});
  }

  Plan Read(const Value& root) {
    Plan plan;
    const Fields fields(root, {},
                        {"format", "version", "name", "start", "first_due", "accrual", "parts",
                         "events", "accounts", "offset"},
                        problems, &places);
    const FieldReader read{fields};
    const auto version = CheckHeader(read, "gjj-plan", Rule::kPlanFormat, kPlanFileVersion3);
    // A failed header leaves version1 false, so the file is read as the newest layout.
    version1 = version == kPlanFileVersion1;
    // With no valid version, before3 is false and accounts and offset are read as version 3.
    ReadAccountKeys(fields, version && *version < kPlanFileVersion3, plan);
    // Absent accrual keeps the Plan's default; version 1 refuses the key whatever its value.
    if (const Value* accrual = fields.Find("accrual")) {
      if (version1)
        NeedsVersion2(fields, "accrual", *accrual);
      else
        plan.accrual =
            read.Choice("accrual", Rule::kAccrual, kAccrualKeys).value_or(Accrual::Monthly);
    }
    // The name is optional: absent or bad reads as empty, a bad one reported.
    plan.name = read.Text("name", Rule::kName, false).value_or("");
    const auto start = read.DateField("start", Rule::kStart);
    readable.start = start.has_value();
    if (start) plan.start = *start;
    const Value* first_due = fields.Find("first_due");
    if (first_due != nullptr) {
      plan.first_due = read.DateField("first_due", Rule::kFirstDue);
      readable.first_due = plan.first_due.has_value();
      // A bad first_due falls back to the start date, so the plan still holds a date while
      // readable marks it broken.
      if (!plan.first_due) plan.first_due = plan.start;
    }
    const Value* parts = fields.Required("parts");
    // The parts must be a non-empty array; a missing key was reported by Required.
    readable.parts = parts != nullptr && parts->kind == Kind::Array && !parts->items.empty();
    if (parts != nullptr && !readable.parts)
      problems.Add(parts->at, fields.Path("parts"), Rule::kParts);
    // One part too many is met where it begins; the parts before it are still read, but the
    // event indexes are not checked against a list cut short.
    if (readable.parts && parts->items.size() > kMaxParts) {
      problems.Add(parts->items[kMaxParts].at, fields.Path("parts"), Rule::kParts);
      for (std::size_t k = 0; k < kMaxParts; ++k)
        plan.parts.push_back(ReadPart(parts->items[k], k));
      readable.parts = false;
    } else if (readable.parts) {
      for (std::size_t k = 0; k < parts->items.size(); ++k)
        plan.parts.push_back(ReadPart(parts->items[k], k));
    }
    // Events are optional; a non-array is reported and no events are read.
    const Value* events = fields.Find("events");
    if (events != nullptr && events->kind != Kind::Array)
      problems.Add(events->at, fields.Path("events"), Rule::kEvents);
    if (events != nullptr && events->kind == Kind::Array)
      for (std::size_t k = 0; k < events->items.size(); ++k)
        plan.events.push_back(ReadEvent(events->items[k], k));
    return plan;
  }
};

struct RateReader {
  Problems problems;

  // Fills entries with the valid (date, rate) pairs of one series, whose dates must rise strictly.
  void ReadSeries(const Value& v, const FieldPath& path, std::vector<RateEntry>& entries) {
    if (v.kind != Kind::Array) {
      problems.Add(v.at, path, Rule::kSeriesList);
      return;
    }
    // Date of the entry just before, against which order is judged; cleared after a malformed
    // entry.
    std::optional<Date> previous;
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      const Value& item = v.items[i];
      const FieldPath item_path = At(path, i);
      // A malformed entry resets previous, so the next date is not judged against one further
      // back.
      if (item.kind != Kind::Array || item.items.size() != 2) {
        // Met at the value itself, a third element, or the closing bracket of a short pair.
        const std::size_t at = item.kind != Kind::Array ? item.at
                               : item.items.size() > 2  ? item.items[2].at
                                                        : item.end;
        problems.Add(at, item_path, Rule::kSeriesEntry);
        previous.reset();
        continue;
      }
      const Value& date_value = item.items[0];
      const Value& rate_value = item.items[1];
      auto date = date_value.kind == Kind::String ? ParseDateShape(date_value.text) : std::nullopt;
      if (!date || !DateOk(*date)) {
        problems.Add(date_value.at,
                     {.rule = Rule::kEffective, .path = At(item_path, 0), .date = date});
        // A well-shaped date that fails DateOk is still kept for ordering when date->ok(), yet is
        // never stored.
        if (date && !date->ok()) date.reset();
      } else if (previous && !(*previous < *date)) {
        problems.Add(date_value.at,
                     {.rule = Rule::kNotAfterPrevious, .path = At(item_path, 0), .date = previous});
      }
      // -1 stands for a text that is no rate: it fails RateOk like a rate out of range.
      const std::int64_t e4 = rate_value.kind == Kind::String
                                  ? ParseScaled(rate_value.text, kRateDecimals).value_or(-1)
                                  : -1;
      if (!RateOk(e4)) problems.Add(rate_value.at, At(item_path, 1), Rule::kPercent);
      // Only a pair with a good date and a good rate is stored.
      if (date && RateOk(e4)) entries.push_back({*date, Rate{e4}});
      // previous moves on even when the rate failed, so ordering still follows the written dates.
      previous = date;
    }
  }

  std::optional<RateSource> ReadSource(const Value& v, const FieldPath& path) {
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, Rule::kSource);
      return std::nullopt;
    }
    const Fields fields(v, path, {"series", "date", "url", "title"}, problems);
    const FieldReader read{fields};
    std::optional<Series> series;
    // A missing series was reported by Required; an unknown key is reported here.
    if (const Value* s = fields.Required("series")) {
      series = s->kind == Kind::String ? SeriesFromKey(s->text) : std::nullopt;
      if (!series) read.Fail<int>(*s, "series", Rule::kSourceSeries);
    }
    const auto date = read.DateField("date", Rule::kSourceDate);
    // url and title must be non-empty strings.
    auto non_empty = [&](std::string_view key, Rule message) -> std::optional<std::string> {
      const Value* s = fields.Required(key);
      if (s == nullptr) return std::nullopt;
      if (s->kind != Kind::String || s->text.empty())
        return read.Fail<std::string>(*s, key, message);
      return s->text;
    };
    const auto url = non_empty("url", Rule::kUrl);
    const auto title = non_empty("title", Rule::kTitle);
    // A source is kept only when all four fields read; each failure has already been reported.
    if (!series || !date || !url || !title) return std::nullopt;
    return RateSource{*series, *date, *url, *title};
  }

  RateTable Read(const Value& root) {
    RateTable table;
    const Fields fields(root, {}, {"format", "version", "series", "sources"}, problems);
    const FieldReader read{fields};
    // The version is not used further; a bad header only adds its problem.
    CheckHeader(read, "gjj-rates", Rule::kRatesFormat, kFileVersion);
    if (const Value* series = fields.Required("series")) {
      if (series->kind != Kind::Object) {
        problems.Add(series->at, fields.Path("series"), Rule::kSeries);
      } else {
        std::vector<std::string_view> keys;
        // Every series key is allowed; unknown ones are reported by Fields.
        for (const auto& [key, s] : kSeriesKeys) keys.push_back(key);
        const Fields list(*series, fields.Path("series"), keys, problems);
        for (const json::Member& m : series->members) {
          const auto s = SeriesFromKey(m.key);
          // Repeats are skipped, and each series fills the table slot its enum value indexes.
          if (s && !m.duplicate)
            ReadSeries(m.value, list.Path(m.key), table.series[static_cast<std::size_t>(*s)]);
        }
      }
    }
    if (const Value* sources = fields.Find("sources")) {
      if (sources->kind != Kind::Array) {
        problems.Add(sources->at, fields.Path("sources"), Rule::kSources);
      } else {
        // Each source is read on its own; a bad one is dropped after reporting.
        for (std::size_t i = 0; i < sources->items.size(); ++i)
          if (auto source = ReadSource(sources->items[i], ItemPath(List::kSources, i)))
            table.sources.push_back(std::move(*source));
      }
    }
    return table;
  }
};

}  // namespace

std::variant<Plan, FieldError> ReadPlanFile(std::string_view text, const RateTable& rates) {
  auto parsed = json::Parse(text);
  // A parse error is returned at once; no field reading is tried.
  if (auto* error = std::get_if<FieldError>(&parsed)) return std::move(*error);
  const Value& root = std::get<Value>(parsed);
  if (root.kind != Kind::Object) return FieldError{.rule = Rule::kNotObject};
  PlanReader reader;
  Plan plan = reader.Read(root);
  // Cross-check errors join the field problems, placed where their path's key was written or at
  // SIZE_MAX when none was recorded.
  for (FieldError& error : CrossCheck(plan, rates, reader.readable)) {
    const auto place = reader.places.find(ToString(error.path));
    reader.problems.Add(place != reader.places.end() ? place->second : SIZE_MAX, std::move(error));
  }
  // Any problem, from reading or cross-checking, fails the whole file.
  if (reader.problems.Any()) return reader.problems.First();
  return plan;
}

std::variant<RateTable, FieldError> ReadRateFile(std::string_view text) {
  auto parsed = json::Parse(text);
  if (auto* error = std::get_if<FieldError>(&parsed)) return std::move(*error);
  const Value& root = std::get<Value>(parsed);
  if (root.kind != Kind::Object) return FieldError{.rule = Rule::kNotObject};
  RateReader reader;
  RateTable table = reader.Read(root);
  // Any problem fails the whole file; otherwise the table holds every series and source read.
  if (reader.problems.Any()) return reader.problems.First();
  return table;
}

namespace {

std::string Quoted(std::string_view text) {
  // Compact output with non-ASCII kept as is; the replace handler swaps invalid UTF-8 for U+FFFD
  // rather than throwing.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "key": "value" with the value's key from its table.
template <typename E, std::size_t N>
std::string KeyMember(std::string_view name, const KeyEntry<E> (&table)[N], E value) {
  // Writes the table's key for value, so it reads back through the same table.
  return "\"" + std::string(name) + "\": \"" + std::string(KeyOf(table, value)) + "\"";
}

// ", \"cycle_months\": 6" for a cycle other than the default, which is not written.
std::string CycleMember(int cycle_months) {
  // The default cycle is left out; ReadCycle restores it when the key is absent.
  return cycle_months == kDefaultCycleMonths
             ? ""
             : ", \"cycle_months\": " + std::to_string(cycle_months);
}

// Two decimals: 85 -> "0.85", 100 -> "1.00".
std::string FactorText(std::int64_t e2) {
  // FenText's two-decimal form serves the factor's e2 scale too.
  return FenText(e2);
}

// Rates and factors are quoted, since Scaled reads only strings; the spread is a bare number,
// which ReadSpread accepts as an integer or a float.
std::string RateModelJson(const RateModel& model) {
  return std::visit(
      Overloaded{[](const FixedRate& fixed) {
                   return "{\"fixed\": " + Quoted(RateText(fixed.annual)) + "}";
                 },
                 [](const LprRate& lpr) {
                   return "{" + KeyMember("lpr", kTenorKeys, lpr.tenor) +
                          ", \"spread_bp\": " + SpreadText(lpr.spread_e4) + ", " +
                          KeyMember("reprice", kRepriceKeys, lpr.reprice) +
                          CycleMember(lpr.cycle_months) + "}";
                 },
                 [](const ProvidentRate& pf) {
                   return "{" + KeyMember("provident", kHomeKeys, pf.home) + "}";
                 },
                 [](const BenchmarkRate& benchmark) {
                   return "{\"benchmark\": \"" + std::string(kBenchmarkGt5Key) +
                          "\", \"factor\": " + Quoted(FactorText(benchmark.factor_e2)) + ", " +
                          KeyMember("reprice", kRepriceKeys, benchmark.reprice) + "}";
                 }},
      model);
}

// Writes only the action's members; WritePlanFile wraps them with the date and part.
std::string ActionJson(const EventAction& action) {
  return std::visit(
      Overloaded{
          [](const Prepay& prepay) {
            // Settling in full writes kPrepayAllKey in place of an amount.
            const std::string amount =
                prepay.all ? std::string(kPrepayAllKey) : FenText(prepay.amount);
            return "\"prepay\": " + Quoted(amount) + ", " +
                   KeyMember("strategy", kStrategyKeys, prepay.strategy);
          },
          [](const RateChange& change) { return "\"rate\": " + Quoted(RateText(change.annual)); },
          [](const SpreadChange& change) {
            return "\"spread_bp\": " + SpreadText(change.spread_e4);
          },
          [](const Convert& convert) {
            std::string out = "\"convert\": {" + KeyMember("lpr", kTenorKeys, convert.tenor) +
                              ", " + KeyMember("reprice", kRepriceKeys, convert.reprice) +
                              CycleMember(convert.cycle_months);
            // A conversion keeping the current spread writes none, matching the optional key on
            // reading.
            if (convert.spread_e4) out += ", \"spread_bp\": " + SpreadText(*convert.spread_e4);
            return out + "}";
          },
          [](const CycleChange& cycle) {
            return "\"cycle_months\": " + std::to_string(cycle.cycle_months);
          }},
      action);
}

bool FractionalSpread(std::int64_t e4) {
  // A spread in e4 that is not a multiple of kSpreadE4PerBp cannot be written as whole basis
  // points, which is all version 1 accepts.
  return e4 % kSpreadE4PerBp != 0;
}

// Shares reuse RateText only because both scales are equal; the build fails if they ever differ.
static_assert(kShareScale == kRateScale);
std::string ShareText(std::int64_t e4) {
  return RateText(Rate{e4});  // the same scale: at least two decimals, at most four
}

std::string AccountJson(const Account& a) {
  std::string out = "{\"who\": " + Quoted(a.who);
  if (a.on) out += ", \"on\": \"" + DateText(*a.on) + "\"";
  out += ", \"balance\": \"" + FenText(a.balance) + "\", \"base\": \"" + FenText(a.base) +
         "\", \"personal\": \"" + ShareText(a.personal_e4) + "\", \"employer\": \"" +
         ShareText(a.employer_e4) + "\", \"deposit_day\": " + std::to_string(a.deposit_day);
  // Zero growth is left out; ReadAccount reads a missing growth as 0.
  if (a.growth_e4 != 0) out += ", \"growth\": \"" + ShareText(a.growth_e4) + "\"";
  return out + ", \"reserve\": \"" + FenText(a.reserve) + "\", " +
         KeyMember("rounding", kRoundingKeys, a.rounding) + "}";
}

std::string FromMember(const std::optional<Date>& from) {
  return from ? ", \"from\": \"" + DateText(*from) + "\"" : "";
}

std::string OffsetJson(const Offset& offset) {
  return std::visit(
      Overloaded{[](const MonthlyOffset& m) {
                   std::string out =
                       "{\"monthly\": {" + KeyMember("mode", kMonthlyModeKeys, m.mode);
                   // amount is written only in fixed mode, the only mode whose reader allows it.
                   if (m.mode == MonthlyMode::Fixed)
                     out += ", \"amount\": \"" + FenText(m.amount) + "\"";
                   return out + ", " + KeyMember("parts", kOffsetPartsKeys, m.parts) +
                          FromMember(m.from) + "}}";
                 },
                 [](const YearlyOffset& y) {
                   std::string months;
                   for (const int month : y.months)
                     months += (months.empty() ? "" : ", ") + std::to_string(month);
                   return "{\"yearly\": {\"months\": [" + months +
                          "], \"installment_first\": " + (y.installment_first ? "true" : "false") +
                          ", " + KeyMember("strategy", kStrategyKeys, y.strategy) +
                          ", \"min\": \"" + FenText(y.min) + "\", " +
                          KeyMember("parts", kOffsetPartsKeys, y.parts) + FromMember(y.from) + "}}";
                 }},
      offset);
}

// Whether the plan uses anything a version-1 file cannot hold; then it is written as version 2.
bool NeedsVersion2(const Plan& plan) {
  // Any accrual other than monthly needs the accrual key, which version 1 refuses.
  if (plan.accrual != Accrual::Monthly) return true;
  for (const Part& part : plan.parts) {
    if (std::holds_alternative<BenchmarkRate>(part.rate)) return true;
    // An LPR part needs version 2 for a non-default cycle or a spread finer than whole basis
    // points.
    if (const auto* lpr = std::get_if<LprRate>(&part.rate))
      if (lpr->cycle_months != kDefaultCycleMonths || FractionalSpread(lpr->spread_e4)) return true;
  }
  for (const Event& event : plan.events) {
    // Settling in full, a fractional spread change, and any conversion or cycle change need
    // version 2.
    const bool v2 = std::visit(
        Overloaded{[](const Prepay& prepay) { return prepay.all; },
                   [](const RateChange&) { return false; },
                   [](const SpreadChange& change) { return FractionalSpread(change.spread_e4); },
                   [](const Convert&) { return true; }, [](const CycleChange&) { return true; }},
        event.action);
    if (v2) return true;
  }
  return false;
}

}  // namespace

std::string WritePlanFile(const Plan& plan) {
  // Accounts or an offset force version 3, whatever else the plan uses.
  const bool accounts = !plan.accounts.empty() || plan.offset.has_value();
  const std::int64_t version = accounts              ? kPlanFileVersion3
                               : NeedsVersion2(plan) ? kPlanFileVersion2
                                                     : kPlanFileVersion1;
  std::string out =
      "{\n  \"format\": \"gjj-plan\",\n  \"version\": " + std::to_string(version) + ",\n";
  out += "  \"name\": " + Quoted(plan.name) + ",\n";
  out += "  \"start\": \"" + DateText(plan.start) + "\",\n";
  // first_due is written only when set.
  if (plan.first_due) out += "  \"first_due\": \"" + DateText(*plan.first_due) + "\",\n";
  // Monthly accrual is left out; ReadPlanFile takes an absent accrual as the Plan's default.
  if (plan.accrual != Accrual::Monthly)
    out += "  " + KeyMember("accrual", kAccrualKeys, plan.accrual) + ",\n";
  out += "  \"parts\": [";
  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    const Part& p = plan.parts[k];
    out += k == 0 ? "\n" : ",\n";
    out += "    {" + KeyMember("kind", kKindKeys, p.kind) + ", \"amount\": \"" + FenText(p.amount) +
           "\", \"months\": " + std::to_string(p.months) + ", " +
           KeyMember("method", kMethodKeys, p.method) + ", \"rate\": " + RateModelJson(p.rate) +
           "}";
  }
  out += "\n  ],\n  \"events\": [";
  for (std::size_t k = 0; k < plan.events.size(); ++k) {
    const Event& e = plan.events[k];
    out += k == 0 ? "\n" : ",\n";
    out += "    {\"date\": \"" + DateText(e.date) + "\", \"part\": " + std::to_string(e.part) +
           ", " + ActionJson(e.action) + "}";
  }
  // No events give "[]"; otherwise the list closes on its own line, as the parts list always does.
  out += plan.events.empty() ? "]" : "\n  ]";
  if (!plan.accounts.empty()) {
    out += ",\n  \"accounts\": [";
    for (std::size_t k = 0; k < plan.accounts.size(); ++k)
      out += (k == 0 ? "\n    " : ",\n    ") + AccountJson(plan.accounts[k]);
    out += "\n  ]";
  }
  if (plan.offset) out += ",\n  \"offset\": " + OffsetJson(*plan.offset);
  // The text ends with a newline after the closing brace.
  return out + "\n}\n";
}

}  // namespace gjj::plan

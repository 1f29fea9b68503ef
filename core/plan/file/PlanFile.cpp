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
#include "gjj/planfile/JsonTree.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj::plan {
namespace {

using json::Kind;
using json::Value;
using namespace rules;

// The messages that list a choice's keys name every key of its table.
template <typename E, std::size_t N>
constexpr bool NamesAll(std::string_view message, const KeyEntry<E> (&table)[N]) {
  for (const auto& entry : table)
    if (message.find(entry.first) == std::string_view::npos) return false;
  return true;
}
template <std::size_t N>
constexpr bool NamesAll(std::string_view message, const std::string_view (&keys)[N]) {
  for (const std::string_view key : keys)
    if (message.find(key) == std::string_view::npos) return false;
  return true;
}
static_assert(NamesAll(msg::kKind, kKindKeys) && NamesAll(msg::kMethod, kMethodKeys) &&
              NamesAll(msg::kTenor, kTenorKeys) && NamesAll(msg::kReprice, kRepriceKeys) &&
              NamesAll(msg::kHome, kHomeKeys) && NamesAll(msg::kStrategy, kStrategyKeys) &&
              NamesAll(msg::kSeries, kSeriesKeys) && NamesAll(msg::kSourceSeries, kSeriesKeys) &&
              NamesAll(msg::kRateObject, kRateModelKeys) &&
              NamesAll(msg::kNoModel, kRateModelKeys) &&
              NamesAll(msg::kTwoModels, kRateModelKeys) &&
              NamesAll(msg::kAction, kEventActionKeys));

// The problem met first in the document among those found so far.
class Problems {
 public:
  void Add(std::size_t at, std::string field, std::string message) {
    if (!first_ || at < first_->first)
      first_.emplace(at, FieldError{std::move(field), std::move(message)});
  }
  bool Any() const { return first_.has_value(); }
  FieldError First() const { return first_->second; }

 private:
  std::optional<std::pair<std::size_t, FieldError>> first_;
};

// The members of one object: unknown and duplicate keys are reported as they are met; lookups
// take the first of duplicated keys and remember where each value was, for the checks that tie
// fields together.
class Fields {
 public:
  Fields(const Value& object, std::string path, const std::vector<std::string_view>& allowed,
         Problems& problems, std::map<std::string, std::size_t>* places = nullptr)
      : object_(object), path_(std::move(path)), problems_(problems), places_(places) {
    for (const json::Member& m : object.members) {
      if (std::find(allowed.begin(), allowed.end(), m.key) == allowed.end())
        problems_.Add(m.at, Child(path_, m.key), msg::UnknownKey(m.key));
      else if (m.duplicate)
        problems_.Add(m.at, Child(path_, m.key), msg::DuplicateKey(m.key));
    }
  }

  const Value* Find(std::string_view key) const {
    for (const json::Member& m : object_.members) {
      if (m.key == key) {
        if (places_ != nullptr) (*places_)[Path(key)] = m.value.at;
        return &m.value;
      }
    }
    return nullptr;
  }
  // The value, or nullptr with the missing key reported where the object closes.
  const Value* Required(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr) problems_.Add(object_.end, Path(key), msg::MissingKey(key));
    return v;
  }
  std::string Path(std::string_view key) const { return Child(path_, key); }
  Problems& problems() const { return problems_; }

 private:
  const Value& object_;
  std::string path_;
  Problems& problems_;
  std::map<std::string, std::size_t>* places_;
};

// Readers of one field: the value when it keeps its rule, else nullopt with the problem reported.
// A missing value (nullptr) was reported by Fields::Required already.
struct FieldReader {
  const Fields& fields;

  const Value* Get(std::string_view key, bool required) const {
    return required ? fields.Required(key) : fields.Find(key);
  }
  template <typename T>
  std::optional<T> Fail(const Value& v, std::string_view key, std::string message) const {
    fields.problems().Add(v.at, fields.Path(key), std::move(message));
    return std::nullopt;
  }

  std::optional<std::string> Text(std::string_view key, const char* message,
                                  bool required = true) const {
    const Value* v = Get(key, required);
    if (v == nullptr) return std::nullopt;
    if (v->kind != Kind::String) return Fail<std::string>(*v, key, message);
    return v->text;
  }
  std::optional<std::int64_t> Integer(std::string_view key, const char* message,
                                      bool (*ok)(std::int64_t)) const {
    const Value* v = Get(key, true);
    if (v == nullptr) return std::nullopt;
    if (v->kind != Kind::Integer || (ok != nullptr && !ok(v->integer)))
      return Fail<std::int64_t>(*v, key, message);
    return v->integer;
  }
  std::optional<std::int64_t> Scaled(std::string_view key, const char* message, int decimals,
                                     bool (*ok)(std::int64_t)) const {
    const Value* v = Get(key, true);
    if (v == nullptr) return std::nullopt;
    const auto scaled = v->kind == Kind::String ? ParseScaled(v->text, decimals) : std::nullopt;
    if (!scaled || !ok(*scaled)) return Fail<std::int64_t>(*v, key, message);
    return scaled;
  }
  std::optional<Date> DateField(std::string_view key, const char* message,
                                bool required = true) const {
    const Value* v = Get(key, required);
    if (v == nullptr) return std::nullopt;
    const auto date = v->kind == Kind::String ? ParseDateShape(v->text) : std::nullopt;
    if (!date) return Fail<Date>(*v, key, message);
    if (!DateOk(*date)) return Fail<Date>(*v, key, msg::BadDate(message, *date));
    return date;
  }
  template <typename E, std::size_t N>
  std::optional<E> Choice(std::string_view key, const char* message,
                          const KeyEntry<E> (&choices)[N]) const {
    const Value* v = Get(key, true);
    if (v == nullptr) return std::nullopt;
    if (v->kind == Kind::String)
      if (const auto e = FromKey(choices, v->text)) return e;
    return Fail<E>(*v, key, message);
  }
};

bool IsOne(std::int64_t n) {
  return n == 1;
}
bool AnyInteger(std::int64_t) {
  return true;
}

void CheckHeader(const FieldReader& read, const char* format, const char* format_message) {
  const Value* v = read.fields.Required("format");
  if (v != nullptr && !(v->kind == Kind::String && v->text == format))
    read.Fail<int>(*v, "format", format_message);
  read.Integer("version", msg::kVersion, IsOne);
}

// Among the keys of an object, the choice keys present (duplicates not counted again): the first
// is the choice, read as usual; a second one is reported where it stands, none where the object
// closes. `single` tells whether the choice was the only one.
struct OneChoice {
  std::optional<std::string_view> key;
  bool single = false;
};
template <std::size_t N>
OneChoice OneOf(const Value& object, const std::string& path, const std::string_view (&choices)[N],
                const char* none_message, const char* two_message, Problems& problems) {
  OneChoice choice;
  for (const json::Member& m : object.members) {
    if (m.duplicate ||
        std::find(std::begin(choices), std::end(choices), m.key) == std::end(choices))
      continue;
    if (choice.key) {
      problems.Add(m.at, path, two_message);
      choice.single = false;
      return choice;
    }
    choice = {m.key, true};
  }
  if (!choice.key) problems.Add(object.end, path, none_message);
  return choice;
}

struct PlanReader {
  Problems problems;
  std::map<std::string, std::size_t> places;
  PlanReadable readable;

  std::optional<RateModel> ReadRate(const Value& v, const std::string& path) {
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, msg::kRateObject);
      return std::nullopt;
    }
    const OneChoice choice =
        OneOf(v, path, kRateModelKeys, msg::kNoModel, msg::kTwoModels, problems);
    const auto model = choice.key;
    // With two models every key of either is allowed: the second model is the problem.
    std::vector<std::string_view> keys = {"fixed", "lpr", "spread_bp", "reprice", "provident"};
    if (choice.single && model == KeyOfModel<FixedRate>()) keys = {"fixed"};
    if (choice.single && model == KeyOfModel<LprRate>()) keys = {"lpr", "spread_bp", "reprice"};
    if (choice.single && model == KeyOfModel<ProvidentRate>()) keys = {"provident"};
    const Fields fields(v, path, keys, problems);
    const FieldReader read{fields};
    if (model == KeyOfModel<FixedRate>()) {
      const auto e4 = read.Scaled("fixed", msg::kPercent, kRateDecimals, RateOk);
      if (e4 && choice.single) return FixedRate{Rate{*e4}};
    } else if (model == KeyOfModel<LprRate>()) {
      const auto tenor = read.Choice("lpr", msg::kTenor, kTenorKeys);
      const auto spread = read.Integer("spread_bp", msg::kSpread, SpreadOk);
      const auto reprice = read.Choice("reprice", msg::kReprice, kRepriceKeys);
      if (tenor && spread && reprice && choice.single)
        return LprRate{*tenor, static_cast<int>(*spread), *reprice};
    } else if (model == KeyOfModel<ProvidentRate>()) {
      const auto home = read.Choice("provident", msg::kHome, kHomeKeys);
      if (home && choice.single) return ProvidentRate{*home};
    }
    return std::nullopt;
  }

  Part ReadPart(const Value& v, std::size_t k) {
    Part part;
    auto& ok = readable.part.emplace_back();
    const std::string path = Index("parts", k);
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, msg::kPart);
      ok = {false, false};
      return part;
    }
    const Fields fields(v, path, {"kind", "amount", "months", "method", "rate"}, problems, &places);
    const FieldReader read{fields};
    part.kind = read.Choice("kind", msg::kKind, kKindKeys).value_or(PartKind::Commercial);
    part.amount = read.Scaled("amount", msg::kAmount, kMoneyDecimals, AmountOk).value_or(0);
    const auto months = read.Integer("months", msg::kMonths, MonthsOk);
    ok.months = months.has_value();
    part.months = static_cast<int>(months.value_or(0));
    part.method = read.Choice("method", msg::kMethod, kMethodKeys).value_or(Method::Installment);
    const Value* rate = fields.Required("rate");
    const auto model = rate != nullptr ? ReadRate(*rate, fields.Path("rate")) : std::nullopt;
    ok.rate = model.has_value();
    if (model) part.rate = *model;
    return part;
  }

  Event ReadEvent(const Value& v, std::size_t k) {
    Event event;
    auto& ok = readable.event.emplace_back();
    const std::string path = Index("events", k);
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, msg::kEvent);
      ok = {false, false, false};
      return event;
    }
    const OneChoice choice = OneOf(v, path, kEventActionKeys, msg::kAction, msg::kAction, problems);
    const auto action = choice.key;
    std::vector<std::string_view> keys = {"date",     "part", "prepay",
                                          "strategy", "rate", "spread_bp"};
    if (choice.single && action == KeyOfAction<Prepay>())
      keys = {"date", "part", "prepay", "strategy"};
    if (choice.single && action == KeyOfAction<RateChange>()) keys = {"date", "part", "rate"};
    if (choice.single && action == KeyOfAction<SpreadChange>())
      keys = {"date", "part", "spread_bp"};
    const Fields fields(v, path, keys, problems, &places);
    const FieldReader read{fields};
    const auto date = read.DateField("date", msg::kEventDate);
    ok.date = date.has_value();
    if (date) event.date = *date;
    const auto part = read.Integer("part", msg::kPartIndex, AnyInteger);
    ok.part = part.has_value();
    // An index beyond int is out of range like any other; -1 says so.
    if (part) event.part = *part >= 0 && *part <= INT_MAX ? static_cast<int>(*part) : -1;
    ok.action = choice.single;
    if (action == KeyOfAction<Prepay>()) {
      Prepay prepay;
      prepay.amount = read.Scaled("prepay", msg::kPrepay, kMoneyDecimals, AmountOk).value_or(0);
      prepay.strategy =
          read.Choice("strategy", msg::kStrategy, kStrategyKeys).value_or(Strategy::Shorten);
      event.action = prepay;
    } else if (action == KeyOfAction<RateChange>()) {
      event.action =
          RateChange{Rate{read.Scaled("rate", msg::kPercent, kRateDecimals, RateOk).value_or(0)}};
    } else if (action == KeyOfAction<SpreadChange>()) {
      event.action = SpreadChange{
          static_cast<int>(read.Integer("spread_bp", msg::kSpread, SpreadOk).value_or(0))};
    }
    return event;
  }

  Plan Read(const Value& root) {
    Plan plan;
    const Fields fields(root, "",
                        {"format", "version", "name", "start", "first_due", "parts", "events"},
                        problems, &places);
    const FieldReader read{fields};
    CheckHeader(read, "gjj-plan", msg::kPlanFormat);
    plan.name = read.Text("name", msg::kName, false).value_or("");
    const auto start = read.DateField("start", msg::kStart);
    readable.start = start.has_value();
    if (start) plan.start = *start;
    const Value* first_due = fields.Find("first_due");
    if (first_due != nullptr) {
      plan.first_due = read.DateField("first_due", msg::kFirstDue);
      readable.first_due = plan.first_due.has_value();
      if (!plan.first_due) plan.first_due = plan.start;
    }
    const Value* parts = fields.Required("parts");
    readable.parts = parts != nullptr && parts->kind == Kind::Array && !parts->items.empty();
    if (parts != nullptr && !readable.parts) problems.Add(parts->at, "parts", msg::kParts);
    // One part too many is met where it begins; the parts before it are still read, but the
    // event indexes are not checked against a list cut short.
    if (readable.parts && parts->items.size() > kMaxParts) {
      problems.Add(parts->items[kMaxParts].at, "parts", msg::kParts);
      for (std::size_t k = 0; k < kMaxParts; ++k)
        plan.parts.push_back(ReadPart(parts->items[k], k));
      readable.parts = false;
    } else if (readable.parts) {
      for (std::size_t k = 0; k < parts->items.size(); ++k)
        plan.parts.push_back(ReadPart(parts->items[k], k));
    }
    const Value* events = fields.Find("events");
    if (events != nullptr && events->kind != Kind::Array)
      problems.Add(events->at, "events", msg::kEvents);
    if (events != nullptr && events->kind == Kind::Array)
      for (std::size_t k = 0; k < events->items.size(); ++k)
        plan.events.push_back(ReadEvent(events->items[k], k));
    return plan;
  }
};

struct RateReader {
  Problems problems;

  void ReadSeries(const Value& v, const std::string& path, std::vector<RateEntry>& entries) {
    if (v.kind != Kind::Array) {
      problems.Add(v.at, path, msg::kSeriesList);
      return;
    }
    std::optional<Date> previous;
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      const Value& item = v.items[i];
      const std::string item_path = Index(path, i);
      if (item.kind != Kind::Array || item.items.size() != 2) {
        // Met at the value itself, a third element, or the closing bracket of a short pair.
        const std::size_t at = item.kind != Kind::Array ? item.at
                               : item.items.size() > 2  ? item.items[2].at
                                                        : item.end;
        problems.Add(at, item_path, msg::kSeriesEntry);
        previous.reset();
        continue;
      }
      const Value& date_value = item.items[0];
      const Value& rate_value = item.items[1];
      auto date = date_value.kind == Kind::String ? ParseDateShape(date_value.text) : std::nullopt;
      if (!date || !DateOk(*date)) {
        problems.Add(date_value.at, Index(item_path, 0),
                     date ? msg::BadDate(msg::kEffective, *date) : msg::kEffective);
        if (date && !date->ok()) date.reset();
      } else if (previous && !(*previous < *date)) {
        problems.Add(date_value.at, Index(item_path, 0), msg::NotAfterPrevious(*previous));
      }
      // -1 stands for a text that is no rate: it fails RateOk like a rate out of range.
      const std::int64_t e4 = rate_value.kind == Kind::String
                                  ? ParseScaled(rate_value.text, kRateDecimals).value_or(-1)
                                  : -1;
      if (!RateOk(e4)) problems.Add(rate_value.at, Index(item_path, 1), msg::kPercent);
      if (date && RateOk(e4)) entries.push_back({*date, Rate{e4}});
      previous = date;
    }
  }

  std::optional<RateSource> ReadSource(const Value& v, const std::string& path) {
    if (v.kind != Kind::Object) {
      problems.Add(v.at, path, msg::kSource);
      return std::nullopt;
    }
    const Fields fields(v, path, {"series", "date", "url", "title"}, problems);
    const FieldReader read{fields};
    std::optional<Series> series;
    if (const Value* s = fields.Required("series")) {
      series = s->kind == Kind::String ? SeriesFromKey(s->text) : std::nullopt;
      if (!series) read.Fail<int>(*s, "series", msg::kSourceSeries);
    }
    const auto date = read.DateField("date", msg::kSourceDate);
    auto non_empty = [&](std::string_view key, const char* message) -> std::optional<std::string> {
      const Value* s = fields.Required(key);
      if (s == nullptr) return std::nullopt;
      if (s->kind != Kind::String || s->text.empty())
        return read.Fail<std::string>(*s, key, message);
      return s->text;
    };
    const auto url = non_empty("url", msg::kUrl);
    const auto title = non_empty("title", msg::kTitle);
    if (!series || !date || !url || !title) return std::nullopt;
    return RateSource{*series, *date, *url, *title};
  }

  RateTable Read(const Value& root) {
    RateTable table;
    const Fields fields(root, "", {"format", "version", "series", "sources"}, problems);
    const FieldReader read{fields};
    CheckHeader(read, "gjj-rates", msg::kRatesFormat);
    if (const Value* series = fields.Required("series")) {
      if (series->kind != Kind::Object) {
        problems.Add(series->at, "series", msg::kSeries);
      } else {
        std::vector<std::string_view> keys;
        for (const auto& [key, s] : kSeriesKeys) keys.push_back(key);
        const Fields list(*series, "series", keys, problems);
        for (const json::Member& m : series->members) {
          const auto s = SeriesFromKey(m.key);
          if (s && !m.duplicate)
            ReadSeries(m.value, list.Path(m.key), table.series[static_cast<std::size_t>(*s)]);
        }
      }
    }
    if (const Value* sources = fields.Find("sources")) {
      if (sources->kind != Kind::Array) {
        problems.Add(sources->at, "sources", msg::kSources);
      } else {
        for (std::size_t i = 0; i < sources->items.size(); ++i)
          if (auto source = ReadSource(sources->items[i], Index("sources", i)))
            table.sources.push_back(std::move(*source));
      }
    }
    return table;
  }
};

}  // namespace

std::variant<Plan, FieldError> ReadPlanFile(std::string_view text, const RateTable& rates) {
  auto parsed = json::Parse(text);
  if (auto* error = std::get_if<FieldError>(&parsed)) return std::move(*error);
  const Value& root = std::get<Value>(parsed);
  if (root.kind != Kind::Object) return FieldError{"", msg::kNotObject};
  PlanReader reader;
  Plan plan = reader.Read(root);
  for (FieldError& error : CrossCheck(plan, rates, reader.readable)) {
    const auto place = reader.places.find(error.field);
    reader.problems.Add(place != reader.places.end() ? place->second : SIZE_MAX,
                        std::move(error.field), std::move(error.message));
  }
  if (reader.problems.Any()) return reader.problems.First();
  return plan;
}

std::variant<RateTable, FieldError> ReadRateFile(std::string_view text) {
  auto parsed = json::Parse(text);
  if (auto* error = std::get_if<FieldError>(&parsed)) return std::move(*error);
  const Value& root = std::get<Value>(parsed);
  if (root.kind != Kind::Object) return FieldError{"", msg::kNotObject};
  RateReader reader;
  RateTable table = reader.Read(root);
  if (reader.problems.Any()) return reader.problems.First();
  return table;
}

namespace {

std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "key": "value" with the value's key from its table.
template <typename E, std::size_t N>
std::string KeyMember(std::string_view name, const KeyEntry<E> (&table)[N], E value) {
  return "\"" + std::string(name) + "\": \"" + std::string(KeyOf(table, value)) + "\"";
}

std::string RateModelJson(const RateModel& model) {
  return std::visit(Overloaded{[](const FixedRate& fixed) {
                                 return "{\"fixed\": " + Quoted(RateText(fixed.annual)) + "}";
                               },
                               [](const LprRate& lpr) {
                                 return "{" + KeyMember("lpr", kTenorKeys, lpr.tenor) +
                                        ", \"spread_bp\": " + std::to_string(lpr.spread_bp) + ", " +
                                        KeyMember("reprice", kRepriceKeys, lpr.reprice) + "}";
                               },
                               [](const ProvidentRate& pf) {
                                 return "{" + KeyMember("provident", kHomeKeys, pf.home) + "}";
                               }},
                    model);
}

std::string ActionJson(const EventAction& action) {
  return std::visit(Overloaded{[](const Prepay& prepay) {
                                 return "\"prepay\": " + Quoted(FenText(prepay.amount)) + ", " +
                                        KeyMember("strategy", kStrategyKeys, prepay.strategy);
                               },
                               [](const RateChange& change) {
                                 return "\"rate\": " + Quoted(RateText(change.annual));
                               },
                               [](const SpreadChange& change) {
                                 return "\"spread_bp\": " + std::to_string(change.spread_bp);
                               }},
                    action);
}

}  // namespace

std::string WritePlanFile(const Plan& plan) {
  std::string out = "{\n  \"format\": \"gjj-plan\",\n  \"version\": 1,\n";
  out += "  \"name\": " + Quoted(plan.name) + ",\n";
  out += "  \"start\": \"" + DateText(plan.start) + "\",\n";
  if (plan.first_due) out += "  \"first_due\": \"" + DateText(*plan.first_due) + "\",\n";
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
  out += plan.events.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace gjj::plan

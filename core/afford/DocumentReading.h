// The pieces the household and quota readers share: the first problem in document order, an
// object's members with unknown, repeated and missing keys reported, and the value grammars
// (money, ratios, areas, dates) both files use. Private to gjj::afford.
#pragma once

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gjj/afford/QuotaFile.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/JsonFields.h"
#include "gjj/planfile/JsonTree.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj::afford::reading {

using plan::json::Kind;
using plan::json::Value;

using Problems = plan::json::Problems<AffordError>;

// An object's members (plan::json::Fields), and a problem reported at one of them.
class Fields : public plan::json::Fields<AffordError> {
 public:
  using plan::json::Fields<AffordError>::Fields;
  void Fail(const Value& v, std::string_view key, Rule rule) const {
    problems().Add(v.at, Path(key), rule);
  }
  void Fail(const Value& v, std::string_view key, AffordError error) const {
    error.path = Path(key);
    problems().Add(v.at, std::move(error));
  }
};

// An object (or array) value, or the problem where the value stands.
inline bool IsKind(const Value* v, Kind kind, const DocPath& path, Problems& problems) {
  if (v == nullptr) return false;
  if (v->kind == kind) return true;
  problems.Add(v->at, path, kind == Kind::Object ? Rule::kObject : Rule::kArray);
  return false;
}
inline bool IsObject(const Value* v, const DocPath& path, Problems& problems) {
  return IsKind(v, Kind::Object, path, problems);
}
inline bool IsArray(const Value* v, const DocPath& path, Problems& problems) {
  return IsKind(v, Kind::Array, path, problems);
}

inline std::optional<Fen> MoneyText(std::string_view text) {
  const auto fen = plan::ParseScaled(text, plan::rules::kMoneyDecimals);
  if (!fen || *fen > plan::rules::kMaxAmountFen) return std::nullopt;
  return fen;
}
inline std::optional<Ratio> RatioText(std::string_view text) {
  const auto r = plan::ParseScaled(text, kRatioDecimals);
  if (!r || *r > kMaxRatio) return std::nullopt;
  return r;
}
inline std::optional<int> IntText(std::string_view text, int low, int high) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-' ||
      n < low || n > high)
    return std::nullopt;
  return n;
}

// A date as text: the day, or `rule` with the day read when the calendar does not have it.
inline std::variant<Date, AffordError> DateFromText(std::string_view text, Rule rule) {
  const auto d = plan::ParseDateShape(text);
  if (d && plan::rules::DateOk(*d)) return *d;
  return AffordError{.rule = rule, .date = d && !d->ok() ? d : std::nullopt};
}

// A date field: the day, or the problem reported where the value stands.
inline std::optional<Date> DateValue(const Fields& f, const Value& v, std::string_view key,
                                     Rule rule) {
  auto read = v.kind == Kind::String ? DateFromText(v.text, rule) : AffordError{.rule = rule};
  if (const auto* d = std::get_if<Date>(&read)) return *d;
  f.Fail(v, key, std::get<AffordError>(std::move(read)));
  return std::nullopt;
}

template <typename E, std::size_t N>
inline std::optional<E> Choice(const Value& v, const plan::KeyEntry<E> (&choices)[N]) {
  if (v.kind != Kind::String) return std::nullopt;
  return plan::FromKey(choices, v.text);
}

inline std::optional<Area> AreaText(const Value& v) {
  const auto a = v.kind == Kind::String ? plan::ParseScaled(v.text, 2) : std::nullopt;
  if (!a || *a <= 0 || *a > kMaxArea) return std::nullopt;
  return a;
}

// The format's name and a version from 1 to `newest`.
inline void ReadHeader(const Fields& f, std::string_view format, int newest = 1) {
  if (const Value* v = f.Required("format");
      v != nullptr && !(v->kind == Kind::String && v->text == format))
    f.Fail(*v, "format", AffordError{.rule = Rule::kFormat, .text = std::string(format)});
  if (const Value* v = f.Required("version");
      v != nullptr && !(v->kind == Kind::Integer && v->integer >= 1 && v->integer <= newest))
    f.Fail(*v, "version", AffordError{.rule = Rule::kVersion, .number = newest});
}

// The balance's coefficients, [[months, "ratio in 0..1"], ...] ascending, as a quota table and a
// household's `set` give them; problems at their items' paths.
void ReadCoefficientList(const Value& v, const DocPath& path, Problems& problems,
                         std::vector<std::pair<int, Ratio>>& out);

// The parsed document, or its problem.
inline std::variant<Value, AffordError> Document(std::string_view text) {
  auto parsed = plan::json::Parse(text);
  if (auto* error = std::get_if<plan::FieldError>(&parsed))
    return AffordError{.rule = Rule::kDocument, .document = *error};
  if (std::get<Value>(parsed).kind != Kind::Object) return AffordError{.rule = Rule::kNotObject};
  return std::move(std::get<Value>(parsed));
}

}  // namespace gjj::afford::reading

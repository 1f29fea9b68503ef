/*
 * Reads the two JSON input files, the quota rule table and the household description, into
 * QuotaTable and Household. Each reader parses the text through Document and then walks the tree
 * with Fields, which checks an object's keys against an allowed list and looks up members. Every
 * problem goes into one Problems collector, which keeps only the one with the earliest parse-event
 * position. Readers keep going after a problem, so a later check cannot hide an earlier one, and
 * they return that earliest Issue, or the filled result when nothing was reported. KindOfPath and
 * ValueOk define the settable rule values and their accepted text, shared by the table reader and
 * the household's set overrides.
 */
#include "gjj/afford/AffordFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>

#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/JsonTree.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::afford {
namespace {

using plan::json::Kind;
using plan::json::Value;

// The problem met first in the document: places are the tree's parse-event counts.
class Problems {
 public:
  // Keeps the issue with the smallest position, and the strict comparison makes the first one
  // added win a tie. Because positions come from the tree, the result follows file order, not
  // check order. For example, a missing key placed at an object's end (position 40) loses to a bad
  // value at 12, even when the bad value is added later.
  void Add(std::size_t at, std::string path, std::string message) {
    if (!first_ || at < first_->first)
      first_.emplace(at, Issue{std::move(path), std::move(message)});
  }
  bool Any() const { return first_.has_value(); }
  // Valid only after Any() has returned true.
  Issue First() const { return first_->second; }

 private:
  std::optional<std::pair<std::size_t, Issue>> first_;
};

// The root has an empty path, so top-level keys get no leading dot: Join("", "loan") is "loan",
// and Join("loan", "start") is "loan.start".
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// Array element path; for example, Item("cities", 2) gives "cities[2]".
std::string Item(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// The members of one object: unknown and repeated keys reported where they stand, a missing
// required key where the object closes.
class Fields {
 public:
  // Constructing a Fields is itself a check: it reports every unknown or repeated member at once,
  // and a key that is both unknown and repeated is reported only as unknown. The object and the
  // Problems are held by reference, so both must outlive this Fields.
  Fields(const Value& object, std::string path, std::vector<std::string_view> allowed,
         Problems& problems)
      : object_(object), path_(std::move(path)), problems_(problems) {
    for (const auto& m : object.members) {
      if (std::find(allowed.begin(), allowed.end(), m.key) == allowed.end())
        problems_.Add(m.at, Path(m.key), "未知的键 “" + m.key + "”");
      else if (m.duplicate)
        problems_.Add(m.at, Path(m.key), "键 “" + m.key + "” 重复");
    }
  }
  // Returns the first member with the key. A repeated key's later values are never read; the
  // constructor has already reported them.
  const Value* Find(std::string_view key) const {
    for (const auto& m : object_.members)
      if (m.key == key) return &m.value;
    return nullptr;
  }
  const Value* Required(std::string_view key) const {
    const Value* v = Find(key);
    // A missing key is placed at the object's end position, so it ranks after every problem inside
    // that object.
    if (v == nullptr) problems_.Add(object_.end, Path(key), "缺少键 “" + std::string(key) + "”");
    return v;
  }
  std::string Path(std::string_view key) const { return Join(path_, key); }
  // Places the problem at the value's own position, under this object's path plus the key.
  void Fail(const Value& v, std::string_view key, const std::string& message) const {
    problems_.Add(v.at, Path(key), message);
  }
  Problems& problems() const { return problems_; }

 private:
  const Value& object_;
  std::string path_;
  Problems& problems_;
};

// An object (or array) value, or the problem where the value stands.
bool IsKind(const Value* v, Kind kind, const std::string& path, Problems& problems) {
  // A null pointer means the key was absent. Required has already reported that where the key is
  // needed, so nothing is added here.
  if (v == nullptr) return false;
  if (v->kind == kind) return true;
  problems.Add(v->at, path, kind == Kind::Object ? "须为对象 {…}" : "须为数组 […]");
  return false;
}
bool IsObject(const Value* v, const std::string& path, Problems& problems) {
  return IsKind(v, Kind::Object, path, problems);
}
bool IsArray(const Value* v, const std::string& path, Problems& problems) {
  return IsKind(v, Kind::Array, path, problems);
}

// Money is fixed-point Fen from plan::ParseScaled with kMoneyDecimals places. A parse failure or a
// value above kMaxAmountFen gives nullopt; zero is accepted.
std::optional<Fen> MoneyText(std::string_view text) {
  const auto fen = plan::ParseScaled(text, plan::rules::kMoneyDecimals);
  if (!fen || *fen > plan::rules::kMaxAmountFen) return std::nullopt;
  return fen;
}
// Parses with kRatioDecimals places and refuses anything above kMaxRatio. Callers narrow further
// where needed, as the deed tax rate does with kRatioOne.
std::optional<Ratio> RatioText(std::string_view text) {
  const auto r = plan::ParseScaled(text, kRatioDecimals);
  if (!r || *r > kMaxRatio) return std::nullopt;
  return r;
}
std::optional<int> IntText(std::string_view text, int low, int high) {
  int n = 0;
  // from_chars must consume the whole text, and a leading '-' is refused even for "-0". With low 1
  // and high 1200, "12" gives 12, while "12a", "+3", "" and "1201" give nullopt.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-' ||
      n < low || n > high)
    return std::nullopt;
  return n;
}

constexpr const char* kMoneyWords = "须为以元计的金额文本，如 \"86000.50\"（最多两位小数）";
constexpr const char* kRatioWords = "须为比例文本，如 \"0.40\"（最多六位小数，不大于 1000）";

// Wording for a failed table value. kForm breaks out to the final return, so the form wording is
// also the fallback.
std::string KindWords(ValueKind kind) {
  switch (kind) {
    case ValueKind::kMoney:
      return kMoneyWords;
    case ValueKind::kUnit:
      return "须为大于 0 的金额文本，如 \"1000\"";
    case ValueKind::kRatio:
      return kRatioWords;
    case ValueKind::kMonths:
      return "须为 1 至 1200 的整数（月）";
    case ValueKind::kYears:
      return "须为 0 至 50 的整数（年）";
    case ValueKind::kStacking:
      return "须为 \"additive\"、\"multiplicative\" 或 \"amount\"";
    case ValueKind::kBasis:
      return "须为 \"income\" 或 \"base\"";
    case ValueKind::kForm:
      break;
  }
  return "须为 \"linear\" 或 \"annuity\"";
}

// A table value: null, or a string (an integer for the month and year counts).
std::optional<std::string> TableValue(const Value& v, ValueKind kind) {
  // Month and year counts are JSON integers in the table but are stored as decimal text, so every
  // block value shares one string form: integer 360 becomes "360". Other kinds must already be
  // strings that ValueOk accepts, and are stored as written.
  if (kind == ValueKind::kMonths || kind == ValueKind::kYears) {
    if (v.kind != Kind::Integer) return std::nullopt;
    const std::string text = std::to_string(v.integer);
    return ValueOk(kind, text) ? std::optional(text) : std::nullopt;
  }
  if (v.kind != Kind::String || !ValueOk(kind, v.text)) return std::nullopt;
  return v.text;
}

// Only a string that plan::ParseDate reads and plan::rules::DateOk accepts is a date. Any other
// kind, null included, gives nullopt, so callers that allow null must test for it first.
std::optional<Date> DateValue(const Value& v) {
  if (v.kind != Kind::String) return std::nullopt;
  const auto d = plan::ParseDate(v.text);
  if (!d || !plan::rules::DateOk(*d)) return std::nullopt;
  return d;
}
std::string DateWords() {
  return "须为 YYYY-MM-DD 形式的日期，" + plan::DateWindowText();
}

template <typename E, std::size_t N>
std::optional<E> Choice(const Value& v, const plan::KeyEntry<E> (&choices)[N]) {
  // A non-string fails before the lookup; plan::FromKey decides whether the text names one of the
  // choices.
  if (v.kind != Kind::String) return std::nullopt;
  return plan::FromKey(choices, v.text);
}

// ---- the quota table ----

// The nested objects of a rule block: "cap": {"single": {"first": ...}}.
struct Group {
  std::string_view key;
  std::vector<std::string_view> children;
};

// Every source entry needs all four keys: field and title must be non-empty text, while url and
// published may be null. An entry is appended even when some of its fields failed, since
// ReadQuotaFile discards the whole result once any problem is recorded.
void ReadSources(const Value* v, const std::string& path, Problems& problems,
                 std::vector<Source>& out) {
  if (!IsArray(v, path, problems)) return;
  for (std::size_t i = 0; i < v->items.size(); ++i) {
    const Value& item = v->items[i];
    const std::string p = Item(path, i);
    if (!IsObject(&item, p, problems)) continue;
    Fields f(item, p, {"field", "url", "title", "published"}, problems);
    Source s;
    // Writes the string only when it is valid and otherwise leaves the default; an absent key was
    // already reported by Required.
    const auto text = [&](std::string_view key, std::string& to) {
      if (const Value* x = f.Required(key)) {
        if (x->kind != Kind::String || x->text.empty())
          f.Fail(*x, key, "须为非空文本");
        else
          to = x->text;
      }
    };
    text("field", s.field);
    // A source without an address (a rule of this program, a print source) leaves it null.
    if (const Value* x = f.Required("url"); x != nullptr && x->kind != Kind::Null) {
      if (x->kind != Kind::String || x->text.empty())
        f.Fail(*x, "url", "须为非空文本或 null");
      else
        s.url = x->text;
    }
    text("title", s.title);
    if (const Value* x = f.Required("published"); x != nullptr && x->kind != Kind::Null) {
      if (const auto d = DateValue(*x))
        s.published = *d;
      else
        f.Fail(*x, "published", DateWords() + "，或 null");
    }
    out.push_back(std::move(s));
  }
}

// A band has an optional effective date, a home kind, an area ceiling and a rate. effective may be
// left out entirely, but max_area must be present, with null meaning no ceiling.
void ReadDeedTax(const Value& v, const std::string& path, Problems& problems,
                 std::vector<DeedTaxBand>& out) {
  if (!IsArray(&v, path, problems)) return;
  for (std::size_t i = 0; i < v.items.size(); ++i) {
    const Value& item = v.items[i];
    const std::string p = Item(path, i);
    if (!IsObject(&item, p, problems)) continue;
    Fields f(item, p, {"effective", "home", "max_area", "rate"}, problems);
    DeedTaxBand band;
    // Find, not Required: a band without effective is accepted and leaves band.effective empty.
    if (const Value* x = f.Find("effective")) {
      if (const auto d = DateValue(*x))
        band.effective = d;
      else
        f.Fail(*x, "effective", DateWords());
    }
    if (const Value* x = f.Required("home")) {
      if (const auto h = Choice(*x, plan::kHomeKeys))
        band.home = *h;
      else
        f.Fail(*x, "home", "须为 \"first\" 或 \"second\"");
    }
    if (const Value* x = f.Required("max_area"); x != nullptr && x->kind != Kind::Null) {
      // A non-string gives nullopt here, so it gets the same message as bad text. Zero, negatives
      // and values above 100'000'000 in the parsed scale are refused.
      const auto a = x->kind == Kind::String ? plan::ParseScaled(x->text, 2) : std::nullopt;
      if (!a || *a <= 0 || *a > 100'000'000)
        f.Fail(*x, "max_area",
               "须为大于 0 的面积文本（平方米，最多两位小数），或 null 表示不设上限");
      else
        band.max_area = a;
    }
    if (const Value* x = f.Required("rate")) {
      const auto r = x->kind == Kind::String ? RatioText(x->text) : std::nullopt;
      // RatioText already caps at kMaxRatio; a tax rate is further limited to kRatioOne, which the
      // message words as at most 1.
      if (!r || *r > kRatioOne)
        f.Fail(*x, "rate", "须为 0 至 1 的比例文本，如 \"0.01\"");
      else
        band.rate = *r;
    }
    out.push_back(band);
  }
}

// Entries are [month, ratio text] pairs with strictly rising months, and an empty array is itself
// an error. A malformed or out-of-order entry is reported and skipped, so the order check compares
// against the last accepted entry. For example, [[0,"0.5"],[12,"0.8"],[12,"0.9"]] keeps two
// entries and reports the third.
void ReadCoefficients(const Value& v, const std::string& path, Problems& problems,
                      std::vector<std::pair<int, Ratio>>& out) {
  if (!IsArray(&v, path, problems)) return;
  if (v.items.empty()) problems.Add(v.at, path, "至少须有一项 [起始缴存月数, 系数]");
  for (std::size_t i = 0; i < v.items.size(); ++i) {
    const Value& item = v.items[i];
    const std::string p = Item(path, i);
    const bool shape = item.kind == Kind::Array && item.items.size() == 2 &&
                       item.items[0].kind == Kind::Integer && item.items[0].integer >= 0 &&
                       item.items[0].integer <= plan::rules::kMaxMonths &&
                       item.items[1].kind == Kind::String && RatioText(item.items[1].text);
    if (!shape) {
      problems.Add(item.at, p, "须为 [起始缴存月数 0..1200, 系数文本]，如 [12, \"0.8\"]");
      continue;
    }
    const int month = static_cast<int>(item.items[0].integer);
    if (!out.empty() && month <= out.back().first) {
      problems.Add(item.at, p, "起始缴存月数须大于上一项的");
      continue;
    }
    out.emplace_back(month, *RatioText(item.items[1].text));
  }
}

// The rule values of a block; `national` makes the figures of kNationalRequired required.
void ReadBlock(const Fields& f, const Value& object, const std::string& path, bool national,
               Problems& problems, RuleBlock& block) {
  static const std::vector<Group> kGroups = {
      {"cap", {"single", "family"}},
      {"dp_commercial", {}},
      {"dp_provident", {}},
      {"capacity", {}},
  };
  (void)object;
  // Handles one leaf. Null means the block leaves the value unset, which only the national block
  // may not do for a path in kNationalRequired. Otherwise TableValue checks the value and stores
  // its text in block.values under the dotted path, e.g. "dp_commercial.first".
  const auto scalar = [&](const Value& v, const std::string& full, const std::string& key_path,
                          ValueKind kind) {
    if (v.kind == Kind::Null) {
      if (national && std::find(std::begin(kNationalRequired), std::end(kNationalRequired),
                                key_path) != std::end(kNationalRequired))
        problems.Add(v.at, full, "全国规则须给出此值（不能为 null）");
      return;
    }
    if (const auto text = TableValue(v, kind))
      block.values[key_path] = *text;
    else
      problems.Add(v.at, full, KindWords(kind));
  };
  // Flat scalars: in the national block, those in kNationalRequired must be present; elsewhere
  // each one is optional. KindOfPath is dereferenced unchecked, so every key listed here needs an
  // entry in kRulePaths.
  for (const std::string_view key :
       {"unit", "dti", "debt_ratio", "max_months", "maturity_after_retirement_years", "stacking",
        "ceiling", "multiple"}) {
    const bool required =
        national && std::find(std::begin(kNationalRequired), std::end(kNationalRequired), key) !=
                        std::end(kNationalRequired);
    const Value* v = required ? f.Required(key) : f.Find(key);
    if (v != nullptr) scalar(*v, f.Path(key), std::string(key), *KindOfPath(key));
  }
  // Two-level groups: dp_commercial.first, capacity.ratio, cap.single.first.
  const auto group = [&](std::string_view key, const std::vector<std::string_view>& leaves,
                         bool required) {
    // A required group that is present but null is reported; an absent one was already reported by
    // Required. For an optional group, absence or null leaves all its leaves unset.
    const Value* v = required ? f.Required(key) : f.Find(key);
    if (v == nullptr || v->kind == Kind::Null) {
      if (v != nullptr && required)
        problems.Add(v->at, f.Path(key), "全国规则须给出此值（不能为 null）");
      return;
    }
    const std::string gp = f.Path(key);
    if (!IsObject(v, gp, problems)) return;
    // cap nests one level deeper: single and family each hold first and second money values,
    // stored as cap.single.first and so on. The leaves argument is not used for it.
    if (key == "cap") {
      Fields g(*v, gp, {"single", "family"}, problems);
      for (const std::string_view kind : {"single", "family"}) {
        const Value* k = g.Required(kind);
        // A null single or family entry leaves both of its caps unset, even though the key itself
        // must appear.
        if (k == nullptr || k->kind == Kind::Null) continue;
        const std::string kp = g.Path(kind);
        if (!IsObject(k, kp, problems)) continue;
        Fields h(*k, kp, {"first", "second"}, problems);
        for (const std::string_view home : {"first", "second"})
          if (const Value* x = h.Required(home))
            scalar(*x, h.Path(home), "cap." + std::string(kind) + "." + std::string(home),
                   ValueKind::kMoney);
      }
      return;
    }
    Fields g(*v, gp, leaves, problems);
    for (const std::string_view leaf : leaves) {
      const std::string kp = std::string(key) + "." + std::string(leaf);
      // Within a present group every leaf key must appear. A null leaf then goes through scalar's
      // national rule.
      if (const Value* x = g.Required(leaf)) scalar(*x, g.Path(leaf), kp, *KindOfPath(kp));
    }
  };
  (void)kGroups;
  // The down payment groups are required only in the national block; cap and capacity are optional
  // in every block.
  group("dp_commercial", {"first", "second"}, national);
  group("dp_provident", {"first", "second"}, national);
  group("cap", {}, false);
  group("capacity", {"basis", "ratio", "form"}, false);
  // Engaging the optional before reading marks the block as giving its own coefficients; an absent
  // or null value leaves it unset.
  if (const Value* v = f.Find("coefficients"); v != nullptr && v->kind != Kind::Null) {
    block.coefficients.emplace();
    ReadCoefficients(*v, f.Path("coefficients"), problems, *block.coefficients);
  }
  // deed_tax follows the same pattern: required and non-null in the national block, optional and
  // nullable in city rules.
  if (const Value* v = national ? f.Required("deed_tax") : f.Find("deed_tax")) {
    if (v->kind == Kind::Null) {
      if (national)
        problems.Add(v->at, f.Path("deed_tax"), "全国规则须给出契税税率（不能为 null）");
    } else {
      block.deed_tax.emplace();
      ReadDeedTax(*v, f.Path("deed_tax"), problems, *block.deed_tax);
    }
  }
  // sources is required in every block, national and city rules alike.
  ReadSources(f.Required("sources"), f.Path("sources"), problems, block.sources);
  (void)path;
}

// The allowed keys of a rule block; city rules add effective and bonuses to this list.
const std::vector<std::string_view> kBlockKeys = {
    "unit",          "dti",          "debt_ratio", "max_months", "maturity_after_retirement_years",
    "dp_commercial", "dp_provident", "cap",        "stacking",   "ceiling",
    "multiple",      "coefficients", "capacity",   "deed_tax",   "sources"};

// Each bonus has a non-empty tag, unique within the rule, and exactly one of percent or amount.
// amount is either one money text applied to both single and family, or an object giving each. A
// missing or null bonuses value means no bonuses.
void ReadBonuses(const Value* v, const std::string& path, Problems& problems,
                 std::vector<Bonus>& out) {
  if (v == nullptr || v->kind == Kind::Null) return;
  if (!IsArray(v, path, problems)) return;
  for (std::size_t i = 0; i < v->items.size(); ++i) {
    const Value& item = v->items[i];
    const std::string p = Item(path, i);
    if (!IsObject(&item, p, problems)) continue;
    Fields f(item, p, {"tag", "percent", "amount"}, problems);
    Bonus b;
    if (const Value* x = f.Required("tag")) {
      if (x->kind != Kind::String || x->text.empty())
        f.Fail(*x, "tag", "须为非空文本");
      else if (std::any_of(out.begin(), out.end(),
                           [&](const Bonus& o) { return o.tag == x->text; }))
        f.Fail(*x, "tag", "标签 “" + x->text + "” 重复");
      else
        b.tag = x->text;
    }
    const Value* percent = f.Find("percent");
    const Value* amount = f.Find("amount");
    // Both absent or both present is one error placed at the item's end; {"tag":"x"} and
    // {"tag":"x","percent":"0.1","amount":"1"} both land here.
    if ((percent == nullptr) == (amount == nullptr)) {
      problems.Add(item.end, p, "须有 percent 或 amount 之一（且只有一个）");
    } else if (percent != nullptr) {
      const auto r = percent->kind == Kind::String ? RatioText(percent->text) : std::nullopt;
      if (!r)
        f.Fail(*percent, "percent", kRatioWords);
      else
        b.percent = r;
    } else if (amount->kind == Kind::String) {
      if (const auto m = MoneyText(amount->text))
        b.amount_single = b.amount_family = m;
      else
        f.Fail(*amount, "amount", kMoneyWords);
    } else if (IsObject(amount, f.Path("amount"), problems)) {
      Fields g(*amount, f.Path("amount"), {"single", "family"}, problems);
      for (const std::string_view kind : {"single", "family"}) {
        if (const Value* x = g.Required(kind)) {
          const auto m = x->kind == Kind::String ? MoneyText(x->text) : std::nullopt;
          if (!m)
            g.Fail(*x, kind, kMoneyWords);
          else
            (kind == "single" ? b.amount_single : b.amount_family) = m;
        }
      }
    }
    out.push_back(std::move(b));
  }
}

// format must equal the given string, and version must be the JSON integer 1, so a version written
// as text or as a float is refused.
void ReadHeader(const Fields& f, std::string_view format) {
  if (const Value* v = f.Required("format");
      v != nullptr && !(v->kind == Kind::String && v->text == format))
    f.Fail(*v, "format", "须为 \"" + std::string(format) + "\"");
  if (const Value* v = f.Required("version");
      v != nullptr && !(v->kind == Kind::Integer && v->integer == 1))
    f.Fail(*v, "version", "只能读取版本 1");
}

// The parsed document, or its problem worded as the plan files word theirs.
std::variant<Value, Issue> Document(std::string_view text) {
  // A syntax error comes back with an empty path and the plan-file wording. A root that is not an
  // object is refused before any field is read, so the readers can rely on an object root.
  auto parsed = plan::json::Parse(text);
  if (auto* error = std::get_if<plan::FieldError>(&parsed))
    return Issue{"", plan::FileWording(*error)};
  if (std::get<Value>(parsed).kind != Kind::Object) return Issue{"", "文件须为一个 JSON 对象 {…}"};
  return std::move(std::get<Value>(parsed));
}

}  // namespace

// A linear search of kRulePaths by exact dotted path; nullopt means the path is not a settable
// rule value.
std::optional<ValueKind> KindOfPath(std::string_view path) {
  for (const RulePath& p : kRulePaths)
    if (p.path == path) return p.kind;
  return std::nullopt;
}

// Checks the text form of a value of the given kind. Months range from 1 to kMaxMonths and years
// from 0 to 50, and a unit must be money above zero, so "0" passes kMoney but not kUnit.
bool ValueOk(ValueKind kind, std::string_view text) {
  switch (kind) {
    case ValueKind::kMoney:
      return MoneyText(text).has_value();
    case ValueKind::kUnit: {
      const auto m = MoneyText(text);
      return m && *m > 0;
    }
    case ValueKind::kRatio:
      return RatioText(text).has_value();
    case ValueKind::kMonths:
      return IntText(text, 1, plan::rules::kMaxMonths).has_value();
    case ValueKind::kYears:
      return IntText(text, 0, 50).has_value();
    case ValueKind::kStacking:
      return text == "additive" || text == "multiplicative" || text == "amount";
    case ValueKind::kBasis:
      return text == "income" || text == "base";
    case ValueKind::kForm:
      return text == "linear" || text == "annuity";
  }
  return false;
}

// Returns the first city with this exact name, or nullptr. The reader uses it to refuse repeated
// names; a city whose name failed keeps an empty name and so is never matched by a valid one.
const City* QuotaTable::FindCity(std::string_view name) const {
  for (const City& c : cities)
    if (c.name == name) return &c;
  return nullptr;
}

std::string YearMonthText(YearMonth ym) {
  char text[16];
  // Year is zero-padded to four digits and month to two: {1990, 5} gives "1990-05".
  std::snprintf(text, sizeof text, "%04d-%02d", ym.year, ym.month);
  return text;
}

// Reads the header, then the national block with the national rules on, then each city with its
// dated rules. Cities and rules are appended even when they hold problems, because any recorded
// problem replaces the whole result at the end.
std::variant<QuotaTable, Issue> ReadQuotaFile(std::string_view text) {
  auto doc = Document(text);
  if (auto* issue = std::get_if<Issue>(&doc)) return *issue;
  const Value& root = std::get<Value>(doc);
  Problems problems;
  QuotaTable table;
  Fields f(root, "", {"format", "version", "national", "cities"}, problems);
  ReadHeader(f, "gjj-quota");
  // national must be present and an object; its block is read with national set, so the figures in
  // kNationalRequired must be given.
  if (const Value* v = f.Required("national"); IsObject(v, "national", problems)) {
    Fields n(*v, "national", kBlockKeys, problems);
    ReadBlock(n, *v, "national", true, problems, table.national);
  }
  if (const Value* v = f.Required("cities"); IsArray(v, "cities", problems)) {
    for (std::size_t i = 0; i < v->items.size(); ++i) {
      const Value& item = v->items[i];
      const std::string p = Item("cities", i);
      if (!IsObject(&item, p, problems)) continue;
      Fields c(item, p, {"name", "rules"}, problems);
      City city;
      if (const Value* x = c.Required("name")) {
        if (x->kind != Kind::String || x->text.empty())
          c.Fail(*x, "name", "须为非空文本");
        else if (table.FindCity(x->text) != nullptr)
          c.Fail(*x, "name", "城市 “" + x->text + "” 重复");
        else
          city.name = x->text;
      }
      const Value* rules = c.Required("rules");
      if (IsArray(rules, c.Path("rules"), problems)) {
        // An empty rules array is reported, but the city is still appended.
        if (rules->items.empty()) problems.Add(rules->at, c.Path("rules"), "至少须有一条规则");
        for (std::size_t k = 0; k < rules->items.size(); ++k) {
          const Value& r = rules->items[k];
          const std::string rp = Item(c.Path("rules"), k);
          if (!IsObject(&r, rp, problems)) continue;
          std::vector<std::string_view> keys = kBlockKeys;
          keys.push_back("effective");
          keys.push_back("bonuses");
          Fields rf(r, rp, keys, problems);
          CityRule rule;
          if (const Value* x = rf.Required("effective")) {
            if (const auto d = DateValue(*x)) {
              rule.effective = *d;
              // Effective dates must rise strictly within a city, compared with the last appended
              // rule: an equal date is refused as well as an earlier one.
              if (!city.rules.empty() && *d <= city.rules.back().effective)
                rf.Fail(*x, "effective", "生效日期须晚于上一条规则的");
            } else {
              rf.Fail(*x, "effective", DateWords());
            }
          }
          // City blocks are read with national off, so any scalar or group may be absent or null.
          ReadBlock(rf, r, rp, false, problems, rule.block);
          ReadBonuses(rf.Find("bonuses"), rf.Path("bonuses"), problems, rule.bonuses);
          city.rules.push_back(std::move(rule));
        }
      }
      table.cities.push_back(std::move(city));
    }
  }
  // Only the earliest problem in the file is returned, even when several were found.
  if (problems.Any()) return problems.First();
  return table;
}

// ---- the household ----

namespace {

constexpr plan::KeyEntry<Category> kCategoryKeys[] = {{"male", Category::kMale},
                                                      {"female_cadre", Category::kFemaleCadre},
                                                      {"female_worker", Category::kFemaleWorker}};

// Needs exactly seven characters with a dash at index 4, a year from 1900 to 2100 and a month from
// 01 to 12. "1990-05" gives {1990, 5}; "1990-5" fails on length and "1990-13" on the month range.
std::optional<YearMonth> YearMonthValue(const Value& v) {
  if (v.kind != Kind::String || v.text.size() != 7 || v.text[4] != '-') return std::nullopt;
  const auto y = IntText(std::string_view(v.text).substr(0, 4), 1900, 2100);
  const auto m = IntText(std::string_view(v.text).substr(5, 2), 1, 12);
  if (!y || !m) return std::nullopt;
  return YearMonth{*y, *m};
}

// A money field: text, >= 0 (> 0 when `positive`).
std::optional<Fen> Money(const Fields& f, std::string_view key, bool required, bool positive) {
  // A failed value is reported and gives nullopt; callers turn that into 0 for required amounts or
  // an empty price.
  const Value* v = required ? f.Required(key) : f.Find(key);
  if (v == nullptr) return std::nullopt;
  const auto m = v->kind == Kind::String ? MoneyText(v->text) : std::nullopt;
  if (!m || (positive && *m == 0)) {
    f.Fail(*v, key,
           positive ? std::string("须为大于 0 的金额文本（元，最多两位小数），如 \"3000000\"")
                    : std::string(kMoneyWords));
    return std::nullopt;
  }
  return m;
}

}  // namespace

// Reads the household: an optional city, the home kind, one or two borrowers, debts and cash, an
// optional price and area, declared bonus tags, the loan terms and optional set overrides of rule
// values. The birth-after-start check runs last because it needs both the borrowers and the loan
// start.
std::variant<Household, Issue> ReadHouseholdFile(std::string_view text) {
  auto doc = Document(text);
  if (auto* issue = std::get_if<Issue>(&doc)) return *issue;
  const Value& root = std::get<Value>(doc);
  Problems problems;
  Household h;
  Fields f(root, "",
           {"format", "version", "city", "home", "borrowers", "debts", "cash", "price", "area",
            "bonuses", "loan", "set"},
           problems);
  ReadHeader(f, "gjj-household");
  if (const Value* v = f.Find("city")) {
    if (v->kind != Kind::String || v->text.empty())
      f.Fail(*v, "city", "须为额度规则表中的城市名");
    else
      h.city = v->text;
  }
  if (const Value* v = f.Required("home")) {
    if (const auto home = Choice(*v, plan::kHomeKeys))
      h.home = *home;
    else
      f.Fail(*v, "home", "须为 \"first\"（首套）或 \"second\"（二套）");
  }
  // birth_at holds each read borrower's position for the final birth check: the birth value's
  // position when present, else the borrower object's. It is pushed in the same iteration as
  // h.borrowers, so the two stay parallel.
  std::vector<std::size_t> birth_at;
  if (const Value* v = f.Required("borrowers"); IsArray(v, "borrowers", problems)) {
    // One error covers an empty list or more than two borrowers; only the first two are read, so a
    // third gets no other check.
    if (v->items.empty() || v->items.size() > 2) f.Fail(*v, "borrowers", "须有一位或两位借款人");
    for (std::size_t i = 0; i < v->items.size() && i < 2; ++i) {
      const Value& item = v->items[i];
      const std::string p = Item("borrowers", i);
      if (!IsObject(&item, p, problems)) continue;
      Fields b(item, p, {"birth", "category", "income", "base", "balance", "contribution_months"},
               problems);
      Borrower borrower;
      birth_at.push_back(item.at);
      if (const Value* x = b.Required("birth")) {
        birth_at.back() = x->at;
        if (const auto ym = YearMonthValue(*x))
          borrower.birth = *ym;
        else
          b.Fail(*x, "birth", "须为 YYYY-MM 形式的出生年月，如 \"1990-05\"");
      }
      if (const Value* x = b.Required("category")) {
        if (const auto c = Choice(*x, kCategoryKeys))
          borrower.category = *c;
        else
          b.Fail(*x, "category", "须为 \"male\"、\"female_cadre\" 或 \"female_worker\"");
      }
      // A failed or missing amount falls back to 0, which is never returned because the problem
      // is.
      borrower.income = Money(b, "income", true, false).value_or(0);
      borrower.base = Money(b, "base", true, false).value_or(0);
      borrower.balance = Money(b, "balance", true, false).value_or(0);
      if (const Value* x = b.Required("contribution_months")) {
        if (x->kind != Kind::Integer || x->integer < 0 || x->integer > plan::rules::kMaxMonths)
          b.Fail(*x, "contribution_months", "须为 0 至 1200 的整数（月）");
        else
          borrower.contribution_months = static_cast<int>(x->integer);
      }
      h.borrowers.push_back(borrower);
    }
  }
  h.debts = Money(f, "debts", true, false).value_or(0);
  h.cash = Money(f, "cash", true, false).value_or(0);
  // price is optional and must be above zero when given; leaving it out leaves h.price empty.
  h.price = Money(f, "price", false, true);
  if (const Value* v = f.Find("area")) {
    const auto a = v->kind == Kind::String ? plan::ParseScaled(v->text, 2) : std::nullopt;
    if (!a || *a <= 0 || *a > 100'000'000)
      f.Fail(*v, "area", "须为大于 0 的面积文本（平方米，最多两位小数），如 \"89.5\"");
    else
      h.area = a;
  }
  // A missing bonuses key gives nullptr, which IsArray refuses without a report.
  if (const Value* v = f.Find("bonuses"); IsArray(v, "bonuses", problems)) {
    for (std::size_t i = 0; i < v->items.size(); ++i) {
      const Value& x = v->items[i];
      if (x.kind != Kind::String || x.text.empty()) {
        problems.Add(x.at, Item("bonuses", i), "须为额度规则表中的加成标签文本");
      } else if (std::find(h.bonuses.begin(), h.bonuses.end(), x.text) != h.bonuses.end()) {
        problems.Add(x.at, Item("bonuses", i), "加成 “" + x.text + "” 重复申报");
        h.bonuses.push_back("");  // keeps the indexes of the file
      } else {
        h.bonuses.push_back(x.text);
      }
    }
  }
  // Gates the birth check, so an unreadable start date does not also raise birth errors.
  bool start_ok = false;
  if (const Value* v = f.Required("loan"); IsObject(v, "loan", problems)) {
    Fields l(*v, "loan", {"start", "months", "method", "provident", "commercial"}, problems);
    if (const Value* x = l.Required("start")) {
      if (const auto d = DateValue(*x)) {
        h.start = *d;
        start_ok = true;
      } else {
        l.Fail(*x, "start", DateWords());
      }
    }
    // months is optional, and plan::rules::MonthsOk decides its range.
    if (const Value* x = l.Find("months")) {
      if (x->kind != Kind::Integer || !plan::rules::MonthsOk(x->integer))
        l.Fail(*x, "months", "须为 1 至 1200 的整数（月）");
      else
        h.months = static_cast<int>(x->integer);
    }
    if (const Value* x = l.Required("method")) {
      if (const auto m = Choice(*x, plan::kMethodKeys))
        h.method = *m;
      else
        l.Fail(*x, "method", "须为 \"installment\"（等额本息）或 \"principal\"（等额本金）");
    }
    if (const Value* x = l.Required("provident")) {
      if (const auto m = Choice(*x, plan::kHomeKeys))
        h.provident = *m;
      else
        l.Fail(*x, "provident", "须为 \"first\" 或 \"second\"（公积金利率档）");
    }
    if (const Value* x = l.Required("commercial"); IsObject(x, "loan.commercial", problems)) {
      Fields c(*x, "loan.commercial", {"lpr", "spread_bp", "reprice"}, problems);
      if (const Value* y = c.Required("lpr")) {
        if (const auto t = Choice(*y, plan::kTenorKeys))
          h.commercial.tenor = *t;
        else
          c.Fail(*y, "lpr", "须为 \"5y\" 或 \"1y\"");
      }
      if (const Value* y = c.Required("spread_bp")) {
        std::optional<std::int64_t> e4;
        // An Integer with empty text is taken as whole basis points and multiplied by
        // kSpreadE4PerBp. A Float is parsed from its text by ParseSpreadE4. Any other value,
        // including an Integer that carries text, leaves e4 empty and is reported, and both paths
        // must pass SpreadE4Ok.
        if (y->kind == Kind::Integer && y->text.empty())
          e4 = y->integer * plan::kSpreadE4PerBp;
        else if (y->kind == Kind::Float)
          e4 = plan::rules::ParseSpreadE4(y->text);
        if (!e4 || !plan::rules::SpreadE4Ok(*e4))
          c.Fail(*y, "spread_bp", "须为 -1000 至 1000 的基点数，最多两位小数");
        else
          h.commercial.spread_e4 = *e4;
      }
      if (const Value* y = c.Required("reprice")) {
        if (const auto r = Choice(*y, plan::kRepriceKeys))
          h.commercial.reprice = *r;
        else
          c.Fail(*y, "reprice", "须为 \"january\" 或 \"anniversary\"");
      }
    }
  }
  // set maps rule paths to values. Each key must be a path known to KindOfPath and must not
  // repeat, and its value must be a string that ValueOk accepts. Month and year counts are
  // therefore given as text here, unlike in the table, which the message's suffix points out.
  if (const Value* v = f.Find("set"); IsObject(v, "set", problems)) {
    for (const auto& m : v->members) {
      const std::string p = "set." + m.key;
      const auto kind = KindOfPath(m.key);
      if (!kind)
        problems.Add(m.at, p, "没有可设置的规则值 “" + m.key + "”");
      else if (m.duplicate)
        problems.Add(m.at, p, "键 “" + m.key + "” 重复");
      else if (m.value.kind != Kind::String || !ValueOk(*kind, m.value.text))
        problems.Add(m.value.at, p, KindWords(*kind) + "（以文本给出）");
      else
        h.set[m.key] = m.value.text;
    }
  }
  // Birth months after the start: reported at the birth, as the file gives it.
  if (start_ok) {
    // Birth and start are compared as year*12+month, so the day of the start does not matter. Year
    // 1990 month 5 gives 23885: a start in that same month passes, and any birth key above the
    // start's is reported.
    const auto ym = plan::Date(h.start);
    for (std::size_t i = 0; i < h.borrowers.size() && i < birth_at.size(); ++i) {
      const YearMonth b = h.borrowers[i].birth;
      const int start_key =
          static_cast<int>(ym.year()) * 12 + static_cast<int>(unsigned(ym.month()));
      if (b.year * 12 + b.month > start_key)
        problems.Add(birth_at[i], Item("borrowers", i) + ".birth", "出生年月不能晚于放款日");
    }
  }
  if (problems.Any()) return problems.First();
  return h;
}

}  // namespace gjj::afford

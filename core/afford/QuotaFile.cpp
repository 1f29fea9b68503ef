/*
 * Turns a quota-table document into a QuotaTable, and defines the helpers that set, test and
 * overlay rule values. ReadQuotaFile reads the version first. It then reads the national block,
 * which is one object or, in version 2, a list of dated blocks, followed by the captions and the
 * cities, each city with its rules. Each block goes through ReadBlock, which maps key paths to
 * RuleValues members via FindRulePath and SetRuleValue and reads the coefficient, deed-tax and
 * source lists. The readers never stop at a bad value: they record it in the shared Problems and
 * go on, and the table is returned only when no problem was recorded.
 */
#include "gjj/afford/QuotaFile.h"

#include "DocumentReading.h"
#include "gjj/plan/Overloaded.h"

namespace gjj::afford {
namespace {

using namespace reading;

// A table value: null, or a string (an integer for the month and year counts).
std::optional<std::string> TableValue(const Value& v, ValueKind kind) {
  // Counts arrive as JSON integers and are turned into decimal text, so one ValueOk check and one
  // SetRuleValue path serve all kinds; 360 becomes "360", accepted for kMonths only when IntText
  // finds it within 1..kMaxMonths.
  if (kind == ValueKind::kMonths || kind == ValueKind::kYears || kind == ValueKind::kAge) {
    if (v.kind != Kind::Integer) return std::nullopt;
    const std::string text = std::to_string(v.integer);
    return ValueOk(kind, text) ? std::optional(text) : std::nullopt;
  }
  // Every other kind must be a string that ValueOk accepts; a JSON number given for a money or
  // ratio value yields nullopt, which the caller reports as a kValue problem.
  if (v.kind != Kind::String || !ValueOk(kind, v.text)) return std::nullopt;
  return v.text;
}

void ReadSources(const Value* v, const DocPath& path, Problems& problems,
                 std::vector<Source>& out) {
  if (!IsArray(v, path, problems)) return;
  for (std::size_t i = 0; i < v->items.size(); ++i) {
    const Value& item = v->items[i];
    const DocPath p = At(path, i);
    if (!IsObject(&item, p, problems)) continue;
    Fields f(item, p, {"field", "url", "title", "published"}, problems);
    Source s;
    // A required text field: a non-string or an empty string fails with kText and leaves the
    // target empty.
    const auto text = [&](std::string_view key, std::string& to) {
      if (const Value* x = f.Required(key)) {
        if (x->kind != Kind::String || x->text.empty())
          f.Fail(*x, key, Rule::kText);
        else
          to = x->text;
      }
    };
    text("field", s.field);
    // A source without an address (a rule of this program, a print source) leaves it null.
    if (const Value* x = f.Required("url"); x != nullptr && x->kind != Kind::Null) {
      if (x->kind != Kind::String || x->text.empty())
        f.Fail(*x, "url", Rule::kUrl);
      else
        s.url = x->text;
    }
    text("title", s.title);
    if (const Value* x = f.Required("published"); x != nullptr && x->kind != Kind::Null)
      s.published = DateValue(f, *x, "published", Rule::kPublished);
    // A source is appended even when some of its fields failed; any recorded problem makes
    // ReadQuotaFile return the error, so a partly filled Source never reaches a caller.
    out.push_back(std::move(s));
  }
}

void ReadDeedTax(const Value& v, const DocPath& path, Problems& problems,
                 std::vector<DeedTaxBand>& out) {
  if (!IsArray(&v, path, problems)) return;
  for (std::size_t i = 0; i < v.items.size(); ++i) {
    const Value& item = v.items[i];
    const DocPath p = At(path, i);
    if (!IsObject(&item, p, problems)) continue;
    Fields f(item, p, {"effective", "home", "max_area", "rate"}, problems);
    DeedTaxBand band;
    if (const Value* x = f.Find("effective"))
      band.effective = DateValue(f, *x, "effective", Rule::kEffective);
    // The home must be one of plan::kHomeKeys.
    if (const Value* x = f.Required("home")) {
      if (const auto h = Choice(*x, plan::kHomeKeys))
        band.home = *h;
      else
        f.Fail(*x, "home", Rule::kDeedTaxHome);
    }
    // max_area must be present but may be null, which leaves band.max_area unset.
    if (const Value* x = f.Required("max_area"); x != nullptr && x->kind != Kind::Null) {
      if (const auto a = AreaText(*x))
        band.max_area = a;
      else
        f.Fail(*x, "max_area", Rule::kMaxArea);
    }
    if (const Value* x = f.Required("rate")) {
      // The rate must be a string ratio no larger than kRatioOne; a JSON number fails just as an
      // unparsable string does.
      const auto r = x->kind == Kind::String ? RatioText(x->text) : std::nullopt;
      if (!r || *r > kRatioOne)
        f.Fail(*x, "rate", Rule::kTaxRate);
      else
        band.rate = *r;
    }
    out.push_back(band);
  }
}

void ReadCoefficients(const Value& v, const DocPath& path, Problems& problems,
                      std::vector<std::pair<int, Ratio>>& out) {
  if (!IsArray(&v, path, problems)) return;
  // An empty list is reported, but the caller still gets an engaged, empty vector.
  if (v.items.empty()) problems.Add(v.at, path, Rule::kCoefficientsEmpty);
  for (std::size_t i = 0; i < v.items.size(); ++i) {
    const Value& item = v.items[i];
    const DocPath p = At(path, i);
    // Each entry must be a two-item array holding a month in 0..kMaxMonths and a ratio string no
    // larger than kRatioOne; anything else is reported and skipped.
    const bool shape = item.kind == Kind::Array && item.items.size() == 2 &&
                       item.items[0].kind == Kind::Integer && item.items[0].integer >= 0 &&
                       item.items[0].integer <= plan::rules::kMaxMonths &&
                       item.items[1].kind == Kind::String && RatioText(item.items[1].text) &&
                       *RatioText(item.items[1].text) <= kRatioOne;
    if (!shape) {
      problems.Add(item.at, p, Rule::kCoefficient);
      continue;
    }
    const int month = static_cast<int>(item.items[0].integer);
    // Months must strictly rise. For entries with months 0, 120 and 60, the third is reported
    // because 60 <= 120 and is dropped, leaving out sorted with unique months.
    if (!out.empty() && month <= out.back().first) {
      problems.Add(item.at, p, Rule::kCoefficientOrder);
      continue;
    }
    out.emplace_back(month, *RatioText(item.items[1].text));
  }
}

// A linear search of kNationalRequired for the exact key path.
bool NationalRequired(std::string_view path) {
  return std::find(std::begin(kNationalRequired), std::end(kNationalRequired), path) !=
         std::end(kNationalRequired);
}

// Whether a block gives both maturity ages (a national block may then leave the years after
// retirement out).
bool GivesBothAges(const Fields& f) {
  const Value* v = f.Find("maturity_age");
  if (v == nullptr) return false;
  // An integer age covers both sexes. An object counts only when both male and female are present
  // and non-null, so {"male": 60} alone returns false and the years after retirement stay
  // required.
  if (v->kind == Kind::Integer) return true;
  if (v->kind != Kind::Object) return false;
  const auto given = [&](std::string_view key) {
    for (const plan::json::Member& m : v->members)
      if (m.key == key && m.value.kind != Kind::Null) return true;
    return false;
  };
  return given("male") && given("female");
}

// The rule values of a block; `national` makes the figures of kNationalRequired required.
void ReadBlock(const Fields& f, bool national, Problems& problems, RuleBlock& block) {
  const bool ages = national && GivesBothAges(f);
  const auto required = [&](std::string_view key) {
    // True only in a national block, for a key listed in kNationalRequired, except that the years
    // after retirement are excused when both maturity ages are given.
    return national && NationalRequired(key) && !(ages && key == "maturity_after_retirement_years");
  };
  const auto scalar = [&](const Value& v, const DocPath& full, const std::string& key_path) {
    // Precondition: key_path must be an entry of kRulePaths, since FindRulePath returns nullptr
    // for any other path and the result is dereferenced.
    const RulePath& rule = *FindRulePath(key_path);
    // A null leaves the value unknown; it is a problem only where required(key_path) holds.
    if (v.kind == Kind::Null) {
      if (required(key_path)) problems.Add(v.at, full, Rule::kNationalNull);
      return;
    }
    const auto text = TableValue(v, rule.kind);
    // A value that fails its kind's check is reported with rule.kind, so the message can say what
    // was expected.
    if (!text || !SetRuleValue(block.values, rule, *text))
      problems.Add(v.at, AffordError{.rule = Rule::kValue, .path = full, .kind = rule.kind});
  };
  for (const std::string_view key :
       {"unit", "dti", "debt_ratio", "max_months", "maturity_after_retirement_years", "stacking",
        "ceiling", "multiple", "term_age", "ceiling_amount"}) {
    // Required is used where absence is a problem, and Find where the key may be left out.
    const Value* v = required(key) ? f.Required(key) : f.Find(key);
    if (v != nullptr) scalar(*v, f.Path(key), std::string(key));
  }
  // A maturity age for both sexes, or one per sex.
  if (const Value* v = f.Find("maturity_age"); v != nullptr && v->kind != Kind::Null) {
    const DocPath gp = f.Path("maturity_age");
    // An integer sets the male and female ages to the same number; an object must give both sexes,
    // each of which may be null.
    if (v->kind == Kind::Integer) {
      scalar(*v, gp, "maturity_age.male");
      scalar(*v, gp, "maturity_age.female");
    } else if (IsObject(v, gp, problems)) {
      Fields g(*v, gp, {"male", "female"}, problems);
      for (const std::string_view sex : {"male", "female"})
        if (const Value* x = g.Required(sex))
          scalar(*x, g.Path(sex), "maturity_age." + std::string(sex));
    }
  }
  // Two-level groups: dp_commercial.first, capacity.ratio, cap.single.first.
  const auto group = [&](std::string_view key, const std::vector<std::string_view>& leaves,
                         bool required) {
    // A required group that is null is reported as kNationalNull. An optional group that is absent
    // or null leaves all its leaves unknown.
    const Value* v = required ? f.Required(key) : f.Find(key);
    if (v == nullptr || v->kind == Kind::Null) {
      if (v != nullptr && required) problems.Add(v->at, f.Path(key), Rule::kNationalNull);
      return;
    }
    const DocPath gp = f.Path(key);
    if (!IsObject(v, gp, problems)) return;
    // cap nests one level deeper: single and family each hold first and second, giving paths such
    // as "cap.family.second". Its empty `leaves` argument is not used.
    if (key == "cap") {
      Fields g(*v, gp, {"single", "family"}, problems);
      for (const std::string_view kind : {"single", "family"}) {
        const Value* k = g.Required(kind);
        if (k == nullptr || k->kind == Kind::Null) continue;
        const DocPath kp = g.Path(kind);
        if (!IsObject(k, kp, problems)) continue;
        Fields h(*k, kp, {"first", "second"}, problems);
        for (const std::string_view home : {"first", "second"})
          if (const Value* x = h.Required(home))
            scalar(*x, h.Path(home), "cap." + std::string(kind) + "." + std::string(home));
      }
      return;
    }
    // For the other groups each leaf must be present, but may be null, and is read under
    // "key.leaf", for example "capacity.ratio".
    Fields g(*v, gp, leaves, problems);
    for (const std::string_view leaf : leaves) {
      const std::string kp = std::string(key) + "." + std::string(leaf);
      if (const Value* x = g.Required(leaf)) scalar(*x, g.Path(leaf), kp);
    }
  };
  // Only dp_commercial is required, and only in the national block; the other groups are optional
  // at every level.
  group("dp_commercial", {"first", "second"}, national);
  // The provident floors may be unknown even nationally: the price limit is then unknown.
  group("dp_provident", {"first", "second"}, false);
  group("cap", {}, false);
  group("capacity", {"basis", "ratio", "form"}, false);
  group("cap_per_year", {"amount", "years"}, false);
  if (const Value* v = f.Find("coefficients"); v != nullptr && v->kind != Kind::Null) {
    // The optional is engaged before reading, so a present list, even an empty one, differs from
    // an absent or null one, which leaves nullopt.
    block.coefficients.emplace();
    ReadCoefficients(*v, f.Path("coefficients"), problems, *block.coefficients);
  }
  // deed_tax is required nationally, where a null is a kNationalDeedTax problem; in a city rule,
  // absence and null both leave it nullopt.
  if (const Value* v = national ? f.Required("deed_tax") : f.Find("deed_tax")) {
    if (v->kind == Kind::Null) {
      if (national) problems.Add(v->at, f.Path("deed_tax"), Rule::kNationalDeedTax);
    } else {
      block.deed_tax.emplace();
      ReadDeedTax(*v, f.Path("deed_tax"), problems, *block.deed_tax);
    }
  }
  // sources is required in every block, national or city.
  ReadSources(f.Required("sources"), f.Path("sources"), problems, block.sources);
}

const std::vector<std::string_view> kBlockKeys = {
    "unit",          "dti",          "debt_ratio", "max_months", "maturity_after_retirement_years",
    "dp_commercial", "dp_provident", "cap",        "stacking",   "ceiling",
    "multiple",      "coefficients", "capacity",   "deed_tax",   "sources"};
const std::vector<std::string_view> kBlockKeysV2 = {"maturity_age", "term_age", "cap_per_year",
                                                    "ceiling_amount"};

// The keys of a block in a table of `version`, with `more`.
std::vector<std::string_view> BlockKeys(int version, std::initializer_list<std::string_view> more) {
  // BlockKeys(2, {"effective"}) gives the 15 base keys, the 4 version-2 keys and "effective": 20
  // keys in all.
  std::vector<std::string_view> keys = kBlockKeys;
  if (version >= 2) keys.insert(keys.end(), kBlockKeysV2.begin(), kBlockKeysV2.end());
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// A last day, not before `from` when that is known.
std::optional<Date> LastDay(const Fields& f, std::optional<Date> from) {
  const Value* v = f.Find("last_day");
  // An absent or null last_day leaves the rule or bonus without an end.
  if (v == nullptr || v->kind == Kind::Null) return std::nullopt;
  const auto day = DateValue(f, *v, "last_day", Rule::kEffective);
  // A day before `from` is reported as kLastDay and dropped; a day equal to it is allowed, so a
  // rule may last a single day. Without `from`, as when effective failed, order is not checked.
  if (day && from && *day < *from) {
    f.Fail(*v, "last_day", AffordError{.rule = Rule::kValue, .kind = ValueKind::kLastDay});
    return std::nullopt;
  }
  return day;
}

void ReadCaptions(const Value* v, const DocPath& path, Problems& problems,
                  std::map<std::string, std::string, std::less<>>& out) {
  // Captions are optional: a missing member returns before IsObject can report anything.
  if (v == nullptr || !IsObject(v, path, problems)) return;
  for (const plan::json::Member& m : v->members) {
    const DocPath p = Child(path, m.key);
    // Each member needs a non-empty key, must not be marked duplicate, and needs a non-empty
    // string value; otherwise it is reported and skipped.
    if (m.key.empty())
      problems.Add(m.at, AffordError{.rule = Rule::kValue, .path = p, .kind = ValueKind::kCaption});
    else if (m.duplicate)
      problems.Add(m.at, AffordError{.rule = Rule::kDuplicateKey, .path = p, .text = m.key});
    else if (m.value.kind != Kind::String || m.value.text.empty())
      problems.Add(m.value.at,
                   AffordError{.rule = Rule::kValue, .path = p, .kind = ValueKind::kCaption});
    else
      out.emplace(m.key, m.value.text);
  }
}

// A bonus gives a percent under additive and multiplicative stacking and an amount under amount
// stacking (`stacking`: the rule's own, else the national block's; nullopt: not checked). Either
// may be null: unknown, as any value of a city rule.
void ReadBonuses(const Value* v, const DocPath& path, int version, std::optional<Stacking> stacking,
                 Problems& problems, std::vector<Bonus>& out) {
  if (v == nullptr || v->kind == Kind::Null) return;
  if (!IsArray(v, path, problems)) return;
  for (std::size_t i = 0; i < v->items.size(); ++i) {
    const Value& item = v->items[i];
    const DocPath p = At(path, i);
    if (!IsObject(&item, p, problems)) continue;
    // last_day and home are allowed on a bonus only from version 2.
    const std::vector<std::string_view> keys =
        version >= 2 ? std::vector<std::string_view>{"tag", "percent", "amount", "last_day", "home"}
                     : std::vector<std::string_view>{"tag", "percent", "amount"};
    Fields f(item, p, keys, problems);
    Bonus b;
    // A bonus's last day has no lower bound to check against, unlike a rule's.
    b.last_day = LastDay(f, std::nullopt);
    if (const Value* x = f.Find("home"); x != nullptr && x->kind != Kind::Null) {
      if (const auto h = Choice(*x, plan::kHomeKeys))
        b.home = *h;
      else
        f.Fail(*x, "home", AffordError{.rule = Rule::kValue, .kind = ValueKind::kBonusHome});
    }
    // Tags are compared with bonuses already appended, so the first of two equal tags keeps it;
    // the second is reported and is still appended with an empty tag.
    if (const Value* x = f.Required("tag")) {
      if (x->kind != Kind::String || x->text.empty())
        f.Fail(*x, "tag", Rule::kText);
      else if (std::any_of(out.begin(), out.end(),
                           [&](const Bonus& o) { return o.tag == x->text; }))
        f.Fail(*x, "tag", AffordError{.rule = Rule::kDuplicateTag, .text = x->text});
      else
        b.tag = x->text;
    }
    const Value* percent = f.Find("percent");
    const Value* amount = f.Find("amount");
    const auto bad = [](ValueKind kind) { return AffordError{.rule = Rule::kValue, .kind = kind}; };
    // by_amount follows the mere presence of "amount", before its value is checked.
    b.by_amount = amount != nullptr;
    const Value* given = b.by_amount ? amount : percent;
    // Exactly one of percent and amount must be present; both or neither is a kPercentOrAmount
    // problem at the item's end.
    if ((percent == nullptr) == (amount == nullptr)) {
      problems.Add(item.end, p, Rule::kPercentOrAmount);
    } else if (given->kind == Kind::Null) {
      // Unknown: a household claiming it has an unknown cap.
    } else if (stacking && b.by_amount != (*stacking == Stacking::kAmount)) {
      f.Fail(*given, b.by_amount ? "amount" : "percent",
             AffordError{.rule = Rule::kPercentOrAmount,
                         .text = std::string(plan::KeyOf(kStackingKeys, *stacking))});
    } else if (percent != nullptr) {
      const auto r = percent->kind == Kind::String ? RatioText(percent->text) : std::nullopt;
      if (!r)
        f.Fail(*percent, "percent", bad(ValueKind::kRatio));
      else
        b.percent = r;
    } else if (amount->kind == Kind::String) {
      if (const auto m = MoneyText(amount->text))
        b.amount_single = b.amount_family = m;
      else
        f.Fail(*amount, "amount", bad(ValueKind::kMoney));
    } else if (IsObject(amount, f.Path("amount"), problems)) {
      Fields g(*amount, f.Path("amount"), {"single", "family"}, problems);
      for (const std::string_view kind : {"single", "family"}) {
        if (const Value* x = g.Required(kind); x != nullptr && x->kind != Kind::Null) {
          const auto m = x->kind == Kind::String ? MoneyText(x->text) : std::nullopt;
          if (!m)
            g.Fail(*x, kind, bad(ValueKind::kMoney));
          else
            (kind == "single" ? b.amount_single : b.amount_family) = m;
        }
      }
    }
    out.push_back(std::move(b));
  }
}

}  // namespace

// Gives other readers the same coefficient rules used inside a block.
void reading::ReadCoefficientList(const Value& v, const DocPath& path, Problems& problems,
                                  std::vector<std::pair<int, Ratio>>& out) {
  ReadCoefficients(v, path, problems, out);
}

// A linear search; nullptr for a path that kRulePaths does not list.
const RulePath* FindRulePath(std::string_view path) {
  for (const RulePath& p : kRulePaths)
    if (p.path == path) return &p;
  return nullptr;
}

// The reverse lookup; an empty string for a member that kRulePaths does not list.
std::string PathOf(RuleMember member) {
  for (const RulePath& p : kRulePaths)
    if (p.member == member) return std::string(p.path);
  return {};
}

// The text is checked again here, so the dereferences of MoneyText and RatioText below rely on
// kRulePaths pairing each money or ratio member with a kind whose ValueOk parses the same text.
// `written` keeps the text as given beside the parsed value.
bool SetRuleValue(RuleValues& values, const RulePath& path, std::string_view text) {
  if (!ValueOk(path.kind, text)) return false;
  const std::string written(text);
  std::visit(plan::Overloaded{[&](std::optional<MoneyValue> RuleValues::*m) {
                                values.*m = MoneyValue{*MoneyText(text), written};
                              },
                              [&](std::optional<RatioValue> RuleValues::*m) {
                                values.*m = RatioValue{*RatioText(text), written};
                              },
                              [&](std::optional<int> RuleValues::*m) {
                                values.*m = IntText(text, 0, plan::rules::kMaxMonths);
                              },
                              [&](std::optional<Stacking> RuleValues::*m) {
                                values.*m = plan::FromKey(kStackingKeys, text);
                              },
                              [&](std::optional<CapacityBasis> RuleValues::*m) {
                                values.*m = plan::FromKey(kBasisKeys, text);
                              },
                              [&](std::optional<CapacityForm> RuleValues::*m) {
                                values.*m = plan::FromKey(kFormKeys, text);
                              },
                              [&](std::optional<TermAge> RuleValues::*m) {
                                values.*m = plan::FromKey(kTermAgeKeys, text);
                              },
                              [&](std::optional<YearsCount> RuleValues::*m) {
                                values.*m = plan::FromKey(kYearsCountKeys, text);
                              }},
             path.member);
  return true;
}

bool HasRuleValue(const RuleValues& values, const RulePath& path) {
  // The generic lambda serves every member-pointer type of the variant.
  return std::visit([&](auto m) { return (values.*m).has_value(); }, path.member);
}

// `below` is taken by value and every value `above` gives is copied over it; an unknown value
// above never erases a known one below. With dti known in both, the result has above's.
RuleValues Overlaid(RuleValues below, const RuleValues& above) {
  for (const RulePath& p : kRulePaths)
    std::visit(
        [&](auto m) {
          if ((above.*m).has_value()) below.*m = above.*m;
        },
        p.member);
  return below;
}

// The kinds of the table's own fields fall to the final return false, so they can never be set as
// rule values.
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
    case ValueKind::kShare: {
      const auto r = RatioText(text);
      return r && *r <= kRatioOne;
    }
    case ValueKind::kMonths:
      return IntText(text, 1, plan::rules::kMaxMonths).has_value();
    case ValueKind::kYears:
      return IntText(text, 0, kMaxYearsAfterRetirement).has_value();
    case ValueKind::kStacking:
      return text == "additive" || text == "multiplicative" || text == "amount";
    case ValueKind::kBasis:
      return text == "income" || text == "base";
    case ValueKind::kForm:
      return text == "linear" || text == "annuity";
    case ValueKind::kAge:
      return IntText(text, kMinMaturityAge, kMaxMaturityAge).has_value();
    case ValueKind::kTermAge:
      return plan::FromKey(kTermAgeKeys, text).has_value();
    case ValueKind::kYearsCount:
      return plan::FromKey(kYearsCountKeys, text).has_value();
    case ValueKind::kLastDay:  // the table's own fields, no rule values
    case ValueKind::kBonusHome:
    case ValueKind::kCaption:
      break;
    case ValueKind::kBonus:
      return RatioText(text) || MoneyText(text);
    case ValueKind::kPercent: {
      // A percent is parsed scaled by 10^4 and then checked by RateOk.
      const auto e4 = plan::ParseScaled(text, 4);
      return e4 && plan::rules::RateOk(*e4);
    }
  }
  return false;
}

// Returns the first match; ReadQuotaFile keeps city names unique within one file.
const City* QuotaTable::FindCity(std::string_view name) const {
  for (const City& c : cities)
    if (c.name == name) return &c;
  return nullptr;
}

std::string QuotaTable::CaptionOf(std::string_view tag) const {
  auto it = captions.find(tag);
  // Without a caption, the tag itself is shown.
  return it != captions.end() ? it->second : std::string(tag);
}

// Without dated blocks, the single national block applies. Otherwise the last block whose
// effective is on or before start applies, relying on effectives rising strictly, as the reader
// checks. For blocks effective D1 < D2, a start between them gets D1's block, and a start before
// D1 gets nullptr.
const RuleBlock* QuotaTable::NationalOn(Date start) const {
  if (dated_national.empty()) return &national;
  const RuleBlock* in_force = nullptr;
  for (const DatedNational& n : dated_national)
    if (n.effective <= start) in_force = &n.block;
  return in_force;
}

bool BonusApplies(const Bonus& bonus, Date start, plan::Home home) {
  // last_day is inclusive, and a bonus without a home applies to every home.
  return (!bonus.last_day || start <= *bonus.last_day) && (!bonus.home || *bonus.home == home);
}

std::variant<QuotaTable, AffordError> ReadQuotaFile(std::string_view text) {
  auto doc = Document(text);
  if (auto* error = std::get_if<AffordError>(&doc)) return *error;
  const Value& root = std::get<Value>(doc);
  Problems problems;
  QuotaTable table;
  const DocPath national{{"national"}};
  const DocPath cities{{"cities"}};
  // The version first: it decides which keys the rest may have.
  int version = 1;
  // Only an integer 2 gives version 2 here; any other value keeps version 1 for choosing keys, and
  // ReadHeader checks the version itself.
  for (const plan::json::Member& m : root.members)
    if (m.key == "version" && m.value.kind == Kind::Integer && m.value.integer == 2) version = 2;
  const std::vector<std::string_view> top =
      version >= 2
          ? std::vector<std::string_view>{"format", "version", "national", "cities", "captions"}
          : std::vector<std::string_view>{"format", "version", "national", "cities"};
  Fields f(root, {}, top, problems);
  ReadHeader(f, "gjj-quota", kQuotaVersion);
  // A layer above another may leave the national block out: the one below stays. Version 2 may
  // give a list of dated blocks, the one in force on a loan's start applying.
  if (const Value* v = f.Find("national"); v != nullptr && version >= 2 && v->kind == Kind::Array) {
    if (v->items.empty()) problems.Add(v->at, national, Rule::kRulesEmpty);
    for (std::size_t i = 0; i < v->items.size(); ++i) {
      const Value& item = v->items[i];
      const DocPath p = At(national, i);
      if (!IsObject(&item, p, problems)) continue;
      Fields n(item, p, BlockKeys(version, {"effective"}), problems);
      DatedNational block;
      if (const Value* x = n.Required("effective")) {
        if (const auto d = DateValue(n, *x, "effective", Rule::kEffective)) {
          block.effective = *d;
          // Effective days must rise strictly, which NationalOn relies on.
          if (!table.dated_national.empty() && *d <= table.dated_national.back().effective)
            n.Fail(*x, "effective", Rule::kEffectiveOrder);
        }
      }
      // Each dated block is read as national, so every national requirement holds for each one.
      ReadBlock(n, true, problems, block.block);
      table.dated_national.push_back(std::move(block));
    }
    // national_given is set even when items failed; the recorded problems then fail the whole
    // read.
    table.national_given = true;
  } else if (IsObject(v, national, problems)) {
    Fields n(*v, national, BlockKeys(version, {}), problems);
    ReadBlock(n, true, problems, table.national);
    table.national_given = true;
  }
  if (version >= 2) ReadCaptions(f.Find("captions"), f.Path("captions"), problems, table.captions);
  if (const Value* v = f.Required("cities"); IsArray(v, cities, problems)) {
    for (std::size_t i = 0; i < v->items.size(); ++i) {
      const Value& item = v->items[i];
      const DocPath p = At(cities, i);
      if (!IsObject(&item, p, problems)) continue;
      Fields c(item, p, {"name", "rules"}, problems);
      City city;
      if (const Value* x = c.Required("name")) {
        if (x->kind != Kind::String || x->text.empty())
          c.Fail(*x, "name", Rule::kText);
        else if (table.FindCity(x->text) != nullptr)
          c.Fail(*x, "name", AffordError{.rule = Rule::kDuplicateCity, .text = x->text});
        else
          city.name = x->text;
      }
      const Value* rules = c.Required("rules");
      if (IsArray(rules, c.Path("rules"), problems)) {
        if (rules->items.empty()) problems.Add(rules->at, c.Path("rules"), Rule::kRulesEmpty);
        for (std::size_t k = 0; k < rules->items.size(); ++k) {
          const Value& r = rules->items[k];
          const DocPath rp = At(c.Path("rules"), k);
          if (!IsObject(&r, rp, problems)) continue;
          Fields rf(r, rp,
                    version >= 2 ? BlockKeys(version, {"effective", "bonuses", "last_day"})
                                 : BlockKeys(version, {"effective", "bonuses"}),
                    problems);
          CityRule rule;
          std::optional<Date> effective;
          if (const Value* x = rf.Required("effective")) {
            // effective stays nullopt when the date fails, and LastDay then skips its order check.
            if ((effective = DateValue(rf, *x, "effective", Rule::kEffective))) {
              rule.effective = *effective;
              if (!city.rules.empty() && *effective <= city.rules.back().effective)
                rf.Fail(*x, "effective", Rule::kEffectiveOrder);
            }
          }
          rule.last_day = LastDay(rf, effective);
          // City blocks are read with national false, so every rule value is optional and may be
          // null.
          ReadBlock(rf, false, problems, rule.block);
          // A dated national block may differ from the next: the bonuses' kind is checked
          // against the undated one only.
          ReadBonuses(rf.Find("bonuses"), rf.Path("bonuses"), version,
                      rule.block.values.stacking     ? rule.block.values.stacking
                      : table.dated_national.empty() ? table.national.values.stacking
                                                     : std::nullopt,
                      problems, rule.bonuses);
          city.rules.push_back(std::move(rule));
        }
      }
      table.cities.push_back(std::move(city));
    }
  }
  // Every problem was collected, but only the first one met is returned.
  if (problems.Any()) return problems.First();
  return table;
}

}  // namespace gjj::afford

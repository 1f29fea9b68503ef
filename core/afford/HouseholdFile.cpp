/*
 * Reads a household document into a Household, checks one, and writes one back as text.
 * ReadHouseholdFile parses the JSON and walks the top object, each borrower, the loan and its
 * commercial part, and the `set` overrides. Every problem goes into one Problems list, and the
 * first of them is returned. Only when the list is empty does it hand the Household to
 * CheckHousehold, which checks the same ranges on the built value plus the birth-before-start
 * rule. WriteHouseholdFile emits the same shape, and the *FromText functions apply the same
 * grammars to plain text.
 */
#include "gjj/afford/HouseholdFile.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "DocumentReading.h"

namespace gjj::afford {

using namespace reading;

namespace {

// Both reading (through Choice) and writing (through KeyText) use this table, so a category
// written out reads back as the same value.
constexpr plan::KeyEntry<Category> kCategoryKeys[] = {{"male", Category::kMale},
                                                      {"female_cadre", Category::kFemaleCadre},
                                                      {"female_worker", Category::kFemaleWorker}};

// A field's value as the reader's text grammar reads it, or the problem where the value stands.
template <typename T>
std::optional<T> Reported(const Fields& f, const Value& v, std::string_view key,
                          std::variant<T, AffordError> read) {
  // A value from the grammar is returned. Otherwise its AffordError gets the key's path and the
  // value's position, and nullopt leaves the caller's field unset.
  if (auto* value = std::get_if<T>(&read)) return *value;
  f.Fail(v, key, std::get<AffordError>(std::move(read)));
  return std::nullopt;
}

// A non-string value gets a bare kBirth error. A string goes through BirthFromText, which may also
// carry the day it read.
std::optional<YearMonth> YearMonthValue(const Fields& f, const Value& v, std::string_view key) {
  return Reported(f, v, key,
                  v.kind == Kind::String
                      ? BirthFromText(v.text)
                      : std::variant<YearMonth, AffordError>(AffordError{.rule = Rule::kBirth}));
}

// A money field: text, >= 0 (> 0 for kPrice).
std::optional<Fen> Money(const Fields& f, std::string_view key, bool required, Rule rule) {
  // Required is used where the key must be present. Either way, an absent key returns nullopt here
  // without this function adding anything.
  const Value* v = required ? f.Required(key) : f.Find(key);
  if (v == nullptr) return std::nullopt;
  return Reported(f, *v, key,
                  v->kind == Kind::String
                      ? MoneyFromText(v->text, rule)
                      : std::variant<Fen, AffordError>(AffordError{.rule = rule}));
}

// `low` is 0 for contribution months and 1 for a loan's term; both share kMaxMonths as the top.
bool MonthsOk(std::int64_t months, int low) {
  return months >= low && months <= plan::rules::kMaxMonths;
}

// Gives a compact JSON string literal that keeps non-ASCII text as written; invalid UTF-8 is
// replaced rather than thrown on.
std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <typename E, std::size_t N>
std::string KeyText(const plan::KeyEntry<E> (&table)[N], E value) {
  // Writes an enum value as its quoted key from the same table the reader uses.
  return Quoted(plan::KeyOf(table, value));
}

// A number as its text: the digits of an integer, a decimal as written (so 0.4 is exactly 0.4).
std::optional<std::string> ScalarText(const Value& v) {
  // Strings and decimals keep their text, so ValueOk sees the digits as written. An integer
  // without text falls back to std::to_string of its parsed value.
  if (v.kind == Kind::String) return v.text;
  if (v.kind == Kind::Integer) return v.text.empty() ? std::to_string(v.integer) : v.text;
  if (v.kind == Kind::Float) return v.text;
  return std::nullopt;
}

bool IsBonusPath(std::string_view path) {
  // The length test means the bare prefix alone is not a bonus path.
  return path.size() > kBonusPathPrefix.size() && path.starts_with(kBonusPathPrefix);
}

// {"single": "100000", "family": "200000"}: an amount per household kind.
std::optional<std::pair<Fen, Fen>> AmountsByKind(const Value& v) {
  // Exactly two members are needed, each a money string. A repeated or third key hits the final
  // else, so {"single": "1", "single": "2"} fails at the second. Past the loop, both optionals are
  // therefore set.
  if (v.kind != Kind::Object || v.members.size() != 2) return std::nullopt;
  std::optional<Fen> single, family;
  for (const auto& m : v.members) {
    const auto text = m.value.kind == Kind::String ? std::optional(m.value.text) : std::nullopt;
    const auto fen = text ? MoneyText(*text) : std::nullopt;
    if (!fen) return std::nullopt;
    if (m.key == "single" && !single)
      single = fen;
    else if (m.key == "family" && !family)
      family = fen;
    else
      return std::nullopt;
  }
  return std::pair{*single, *family};
}

// The problem of a `set` value at `path`, or nullopt; `text` is set to what Household::set keeps.
std::optional<AffordError> SetValue(std::string_view key, const Value& v, const DocPath& path,
                                    std::string& text) {
  // The coefficient list is rebuilt as text: months from the parsed list and each ratio's text as
  // written, quoted. For example, [[12, "0.5"]] is kept as [[12, "0.5"]] with normalized spacing.
  if (key == kCoefficientsPath) {
    Problems problems;
    std::vector<std::pair<int, Ratio>> list;
    if (IsArray(&v, path, problems)) ReadCoefficientList(v, path, problems, list);
    if (problems.Any()) return problems.First();
    text = "[";
    for (std::size_t i = 0; i < v.items.size(); ++i)
      text += (i ? ", [" : "[") + std::to_string(list[i].first) + ", " +
              Quoted(v.items[i].items[1].text) + "]";
    text += "]";
    return std::nullopt;
  }
  // A key is known only as a rule path or a bonus path. Bonus values are checked as
  // ValueKind::kBonus.
  const RulePath* rule = FindRulePath(key);
  if (rule == nullptr && !IsBonusPath(key))
    return AffordError{.rule = Rule::kSetUnknown, .path = path, .text = std::string(key)};
  const ValueKind kind = rule != nullptr ? rule->kind : ValueKind::kBonus;
  // An amount-per-kind object under a bonus path is kept as normalized JSON, with each amount
  // written by FenText.
  if (rule == nullptr && AmountsByKind(v)) {
    const auto [single, family] = *AmountsByKind(v);
    text = "{\"single\": " + Quoted(plan::FenText(single)) +
           ", \"family\": " + Quoted(plan::FenText(family)) + "}";
    return std::nullopt;
  }
  // Objects, arrays and other non-scalars get no text, so they fail here with the kind the key
  // expects.
  const auto scalar = ScalarText(v);
  if (!scalar || !ValueOk(kind, *scalar))
    return AffordError{.rule = Rule::kSetValue, .path = path, .kind = kind};
  text = *scalar;
  return std::nullopt;
}

// The problem of a `set` entry as Household::set keeps it, or nullopt.
std::optional<AffordError> SetEntryProblem(const std::string& key, const std::string& text,
                                           const DocPath& path) {
  // A stored entry is JSON when it is the coefficients or a bonus object starting with "{". That
  // JSON is reparsed and checked again through SetValue. Any other text is wrapped as a String
  // value, which ScalarText passes through unchanged; the rebuilt `kept` text is discarded.
  std::string kept;
  if (key == kCoefficientsPath || (IsBonusPath(key) && text.starts_with("{"))) {
    auto parsed = plan::json::Parse(text);
    if (auto* value = std::get_if<Value>(&parsed)) return SetValue(key, *value, path, kept);
    return AffordError{.rule = key == kCoefficientsPath ? Rule::kArray : Rule::kSetValue,
                       .path = path,
                       .kind = ValueKind::kBonus};
  }
  Value scalar;
  scalar.kind = Kind::String;
  scalar.text = text;
  return SetValue(key, scalar, path, kept);
}

}  // namespace

std::variant<Household, AffordError> ReadHouseholdFile(std::string_view text) {
  auto doc = Document(text);
  // A parse failure or a non-object root ends the read at once, with no member problems.
  if (auto* error = std::get_if<AffordError>(&doc)) return *error;
  const Value& root = std::get<Value>(doc);
  Problems problems;
  Household h;
  // Members outside this key list are reported by the shared Fields.
  Fields f(root, {},
           {"format", "version", "city", "home", "borrowers", "debts", "cash", "price", "area",
            "bonuses", "loan", "set"},
           problems);
  // Only version 1 is accepted, since `newest` keeps its default.
  ReadHeader(f, "gjj-household");
  // `city` is optional, but when present it must be a non-empty string.
  if (const Value* v = f.Find("city")) {
    if (v->kind != Kind::String || v->text.empty())
      f.Fail(*v, "city", Rule::kCity);
    else
      h.city = v->text;
  }
  if (const Value* v = f.Required("home")) {
    if (const auto home = Choice(*v, plan::kHomeKeys))
      h.home = *home;
    else
      f.Fail(*v, "home", Rule::kHome);
  }
  const DocPath borrowers = f.Path("borrowers");
  if (const Value* v = f.Required("borrowers"); IsArray(v, borrowers, problems)) {
    // A wrong count is reported, yet the first two items are still read so their own problems are
    // collected too; items past the second are never read.
    if (v->items.empty() || v->items.size() > 2) f.Fail(*v, "borrowers", Rule::kBorrowerCount);
    for (std::size_t i = 0; i < v->items.size() && i < 2; ++i) {
      const Value& item = v->items[i];
      const DocPath p = At(borrowers, i);
      // A non-object item adds no Borrower; the problem already recorded keeps this Household from
      // being returned.
      if (!IsObject(&item, p, problems)) continue;
      Fields b(item, p, {"birth", "category", "income", "base", "balance", "contribution_months"},
               problems);
      Borrower borrower;
      if (const Value* x = b.Required("birth"))
        if (const auto ym = YearMonthValue(b, *x, "birth")) borrower.birth = *ym;
      if (const Value* x = b.Required("category")) {
        if (const auto c = Choice(*x, kCategoryKeys))
          borrower.category = *c;
        else
          b.Fail(*x, "category", Rule::kCategory);
      }
      // The 0 fallbacks only fill the struct. A failed field has already added a problem, so
      // ReadHouseholdFile returns that instead.
      borrower.income = Money(b, "income", true, Rule::kMoney).value_or(0);
      borrower.base = Money(b, "base", true, Rule::kMoney).value_or(0);
      borrower.balance = Money(b, "balance", true, Rule::kMoney).value_or(0);
      if (const Value* x = b.Required("contribution_months")) {
        if (x->kind != Kind::Integer || !MonthsOk(x->integer, 0))
          b.Fail(*x, "contribution_months", Rule::kContributionMonths);
        else
          borrower.contribution_months = static_cast<int>(x->integer);
      }
      h.borrowers.push_back(borrower);
    }
  }
  h.debts = Money(f, "debts", true, Rule::kMoney).value_or(0);
  h.cash = Money(f, "cash", true, Rule::kMoney).value_or(0);
  // `price` is optional, and kPrice makes MoneyFromText reject zero.
  h.price = Money(f, "price", false, Rule::kPrice);
  if (const Value* v = f.Find("area")) {
    h.area = Reported(f, *v, "area",
                      v->kind == Kind::String
                          ? AreaFromText(v->text)
                          : std::variant<Area, AffordError>(AffordError{.rule = Rule::kArea}));
  }
  const DocPath bonuses = f.Path("bonuses");
  if (const Value* v = f.Find("bonuses"); IsArray(v, bonuses, problems)) {
    for (std::size_t i = 0; i < v->items.size(); ++i) {
      const Value& x = v->items[i];
      // A bad tag is reported but not pushed. A repeated tag pushes "" instead, so later entries
      // keep the file's indexes.
      if (x.kind != Kind::String || x.text.empty()) {
        problems.Add(x.at, At(bonuses, i), Rule::kBonusTag);
      } else if (std::find(h.bonuses.begin(), h.bonuses.end(), x.text) != h.bonuses.end()) {
        problems.Add(x.at, {.rule = Rule::kBonusRepeated, .path = At(bonuses, i), .text = x.text});
        h.bonuses.push_back("");  // keeps the indexes of the file
      } else {
        h.bonuses.push_back(x.text);
      }
    }
  }
  if (const Value* v = f.Required("loan"); IsObject(v, f.Path("loan"), problems)) {
    Fields l(*v, f.Path("loan"), {"start", "months", "method", "provident", "commercial"},
             problems);
    if (const Value* x = l.Required("start")) {
      if (const auto d = DateValue(l, *x, "start", Rule::kStart)) h.start = *d;
    }
    // `months` is optional and, when given, must be at least 1.
    if (const Value* x = l.Find("months")) {
      if (x->kind != Kind::Integer || !MonthsOk(x->integer, 1))
        l.Fail(*x, "months", Rule::kLoanMonths);
      else
        h.months = static_cast<int>(x->integer);
    }
    if (const Value* x = l.Required("method")) {
      if (const auto m = Choice(*x, plan::kMethodKeys))
        h.method = *m;
      else
        l.Fail(*x, "method", Rule::kMethod);
    }
    if (const Value* x = l.Required("provident")) {
      if (const auto m = Choice(*x, plan::kHomeKeys))
        h.provident = *m;
      else
        l.Fail(*x, "provident", Rule::kProvidentSeries);
    }
    const Value* commercial = l.Required("commercial");
    // A "fixed" member anywhere in `commercial` selects the fixed-rate form. In that form "fixed"
    // is the only allowed key, so an "lpr" beside it is reported as unknown.
    const bool fixed = commercial != nullptr && commercial->kind == Kind::Object &&
                       std::any_of(commercial->members.begin(), commercial->members.end(),
                                   [](const auto& m) { return m.key == "fixed"; });
    if (fixed) {
      // A fixed annual rate in percent, in place of the LPR and its spread.
      Fields c(*commercial, l.Path("commercial"), {"fixed"}, problems);
      if (const Value* y = c.Required("fixed")) {
        const auto text = y->kind == Kind::String ? std::optional(y->text) : std::nullopt;
        // The percent text is first checked by ValueOk, so ParseScaled with four decimals is
        // dereferenced only on accepted text.
        if (!text || !ValueOk(ValueKind::kPercent, *text))
          c.Fail(*y, "fixed", AffordError{.rule = Rule::kValue, .kind = ValueKind::kPercent});
        else
          h.commercial_fixed = plan::Rate{*plan::ParseScaled(*text, 4)};
      }
    } else if (const Value* x = commercial; IsObject(x, l.Path("commercial"), problems)) {
      Fields c(*x, l.Path("commercial"), {"lpr", "spread_bp", "reprice"}, problems);
      if (const Value* y = c.Required("lpr")) {
        if (const auto t = Choice(*y, plan::kTenorKeys))
          h.commercial.tenor = *t;
        else
          c.Fail(*y, "lpr", Rule::kLpr);
      }
      if (const Value* y = c.Required("spread_bp")) {
        std::optional<std::int64_t> e4;
        // A plain integer counts as basis points and is scaled by kSpreadE4PerBp. A decimal is
        // parsed from its text, and an integer that carries text gets no e4, so it fails as
        // kSpread.
        if (y->kind == Kind::Integer && y->text.empty())
          e4 = y->integer * plan::kSpreadE4PerBp;
        else if (y->kind == Kind::Float)
          e4 = plan::rules::ParseSpreadE4(y->text);
        if (!e4 || !plan::rules::SpreadE4Ok(*e4))
          c.Fail(*y, "spread_bp", Rule::kSpread);
        else
          h.commercial.spread_e4 = *e4;
      }
      if (const Value* y = c.Required("reprice")) {
        if (const auto r = Choice(*y, plan::kRepriceKeys))
          h.commercial.reprice = *r;
        else
          c.Fail(*y, "reprice", Rule::kReprice);
      }
    }
  }
  // Each accepted member is stored under its key as the normalized text from SetValue.
  if (const Value* v = f.Find("set"); IsObject(v, f.Path("set"), problems)) {
    for (const auto& m : v->members) {
      const DocPath p = Child(f.Path("set"), m.key);
      std::string text;
      // An unknown key is reported at the key's position; a bad value is reported at the value's.
      if (m.duplicate)
        problems.Add(m.at, {.rule = Rule::kDuplicateKey, .path = p, .text = m.key});
      else if (auto problem = SetValue(m.key, m.value, p, text))
        problems.Add(problem->rule == Rule::kSetUnknown ? m.at : m.value.at, *std::move(problem));
      else
        h.set[m.key] = std::move(text);
    }
  }
  // The first collected problem wins. CheckHousehold then runs as a second pass and adds the
  // cross-field rule that birth is not after the start.
  if (problems.Any()) return problems.First();
  if (auto error = CheckHousehold(h)) return *std::move(error);
  return h;
}

// Checks a Household however it was built and returns the first failing rule with its document
// path. The order is fixed: city, borrowers, money, price, area, bonuses, loan, set entries, then
// birth against start.
std::optional<AffordError> CheckHousehold(const Household& h) {
  const auto at = [](std::initializer_list<std::string_view> keys) {
    DocPath path;
    for (const std::string_view key : keys) path = Child(std::move(path), key);
    return path;
  };
  const auto fails = [](Rule rule, DocPath path) {
    return std::optional(AffordError{.rule = rule, .path = std::move(path)});
  };
  const auto money_ok = [](Fen fen, Fen low) {
    return fen >= low && fen <= plan::rules::kMaxAmountFen;
  };
  // The reader never stores an empty city, but a Household built in code can hold one.
  if (h.city && h.city->empty()) return fails(Rule::kCity, at({"city"}));
  if (h.borrowers.empty() || h.borrowers.size() > 2)
    return fails(Rule::kBorrowerCount, at({"borrowers"}));
  for (std::size_t i = 0; i < h.borrowers.size(); ++i) {
    const Borrower& b = h.borrowers[i];
    const DocPath p = At(at({"borrowers"}), i);
    if (b.birth.year < kFirstBirthYear || b.birth.year > kLastBirthYear || b.birth.month < 1 ||
        b.birth.month > 12)
      return fails(Rule::kBirth, Child(p, "birth"));
    for (const auto& [key, fen] :
         {std::pair{"income", b.income}, {"base", b.base}, {"balance", b.balance}})
      if (!money_ok(fen, 0)) return fails(Rule::kMoney, Child(p, key));
    if (!MonthsOk(b.contribution_months, 0))
      return fails(Rule::kContributionMonths, Child(p, "contribution_months"));
  }
  if (!money_ok(h.debts, 0)) return fails(Rule::kMoney, at({"debts"}));
  if (!money_ok(h.cash, 0)) return fails(Rule::kMoney, at({"cash"}));
  // A price must be at least 1 fen; debts and cash may be 0.
  if (h.price && !money_ok(*h.price, 1)) return fails(Rule::kPrice, at({"price"}));
  if (h.area && (*h.area <= 0 || *h.area > kMaxArea)) return fails(Rule::kArea, at({"area"}));
  // An empty tag, or a tag equal to any earlier one, fails at its own index.
  for (std::size_t i = 0; i < h.bonuses.size(); ++i) {
    if (h.bonuses[i].empty()) return fails(Rule::kBonusTag, At(at({"bonuses"}), i));
    if (std::find(h.bonuses.begin(), h.bonuses.begin() + static_cast<std::ptrdiff_t>(i),
                  h.bonuses[i]) != h.bonuses.begin() + static_cast<std::ptrdiff_t>(i))
      return AffordError{
          .rule = Rule::kBonusRepeated, .path = At(at({"bonuses"}), i), .text = h.bonuses[i]};
  }
  // The day read is attached only when it is not a real calendar day.
  if (!plan::rules::DateOk(h.start))
    return AffordError{.rule = Rule::kStart,
                       .path = at({"loan", "start"}),
                       .date = h.start.ok() ? std::nullopt : std::optional(h.start)};
  if (h.months && !MonthsOk(*h.months, 1)) return fails(Rule::kLoanMonths, at({"loan", "months"}));
  if (!plan::rules::SpreadE4Ok(h.commercial.spread_e4))
    return fails(Rule::kSpread, at({"loan", "commercial", "spread_bp"}));
  if (h.commercial_fixed && !plan::rules::RateOk(h.commercial_fixed->e4))
    return AffordError{.rule = Rule::kValue,
                       .path = at({"loan", "commercial", "fixed"}),
                       .kind = ValueKind::kPercent};
  // Each `set` entry is checked from its stored text, as a written file would read it back.
  for (const auto& [key, value] : h.set)
    if (auto problem = SetEntryProblem(key, value, Child(at({"set"}), key))) return problem;
  // A birth month after the start's.
  const int start_key =
      static_cast<int>(h.start.year()) * 12 + static_cast<int>(unsigned(h.start.month()));
  // Year and month are compared as one count. A birth of 2025-06 gives 24306 and a start in
  // 2025-05 gives 24305, so it fails; the same month passes.
  for (std::size_t i = 0; i < h.borrowers.size(); ++i) {
    const YearMonth b = h.borrowers[i].birth;
    if (b.year * 12 + b.month > start_key)
      return fails(Rule::kBirthAfterStart, Child(At(at({"borrowers"}), i), "birth"));
  }
  return std::nullopt;
}

// Keys are written in a fixed order, and optional fields appear only when set. The version is
// always 1, and the text ends with "}\n".
std::string WriteHouseholdFile(const Household& h) {
  const auto money = [](Fen fen) { return Quoted(plan::FenText(fen)); };
  std::string out = "{\"format\": \"gjj-household\", \"version\": 1";
  if (h.city) out += ", \"city\": " + Quoted(*h.city);
  out += ", \"home\": " + KeyText(plan::kHomeKeys, h.home) + ",\n \"borrowers\": [";
  for (std::size_t i = 0; i < h.borrowers.size(); ++i) {
    const Borrower& b = h.borrowers[i];
    out += std::string(i == 0 ? "" : ",\n   ") + "{\"birth\": " + Quoted(YearMonthText(b.birth)) +
           ", \"category\": " + KeyText(kCategoryKeys, b.category) +
           ", \"income\": " + money(b.income) + ", \"base\": " + money(b.base) +
           ", \"balance\": " + money(b.balance) +
           ", \"contribution_months\": " + std::to_string(b.contribution_months) + "}";
  }
  out += "],\n \"debts\": " + money(h.debts) + ", \"cash\": " + money(h.cash);
  if (h.price) out += ", \"price\": " + money(*h.price);
  if (h.area) out += ", \"area\": " + Quoted(plan::FenText(*h.area));
  if (!h.bonuses.empty()) {
    out += ",\n \"bonuses\": [";
    for (std::size_t i = 0; i < h.bonuses.size(); ++i)
      out += (i == 0 ? "" : ", ") + Quoted(h.bonuses[i]);
    out += "]";
  }
  out += ",\n \"loan\": {\"start\": " + Quoted(plan::DateText(h.start));
  if (h.months) out += ", \"months\": " + std::to_string(*h.months);
  out += ", \"method\": " + KeyText(plan::kMethodKeys, h.method) +
         ", \"provident\": " + KeyText(plan::kHomeKeys, h.provident) +
         ",\n          \"commercial\": ";
  // The fixed form replaces lpr, spread_bp and reprice; the second "}" closes the loan object.
  if (h.commercial_fixed)
    out += "{\"fixed\": " + Quoted(plan::RateText(*h.commercial_fixed)) + "}}";
  else
    out += "{\"lpr\": " + KeyText(plan::kTenorKeys, h.commercial.tenor) +
           ", \"spread_bp\": " + plan::rules::SpreadText(h.commercial.spread_e4) +
           ", \"reprice\": " + KeyText(plan::kRepriceKeys, h.commercial.reprice) + "}}";
  if (!h.set.empty()) {
    out += ",\n \"set\": {";
    bool first = true;
    for (const auto& [key, value] : h.set) {
      // The coefficients and an amount per kind are kept as their JSON.
      const bool json = value.starts_with("[") || value.starts_with("{");
      out += (first ? "" : ", ") + Quoted(key) + ": " + (json ? value : Quoted(value));
      first = false;
    }
    out += "}";
  }
  return out + "}\n";
}

// Text that fails to parse, is not an array, or has any bad item yields nullopt.
std::optional<std::vector<std::pair<int, Ratio>>> CoefficientsFromText(std::string_view text) {
  auto parsed = plan::json::Parse(text);
  auto* value = std::get_if<Value>(&parsed);
  if (value == nullptr) return std::nullopt;
  Problems problems;
  std::vector<std::pair<int, Ratio>> list;
  if (IsArray(value, {}, problems)) ReadCoefficientList(*value, {}, problems, list);
  if (problems.Any()) return std::nullopt;
  return list;
}

// Stacking other than kAmount reads a ratio. An amount is either plain money text or a {single,
// family} object, from which the household kind's value is picked.
std::optional<std::int64_t> BonusFromText(std::string_view text, Stacking stacking, bool family) {
  if (stacking != Stacking::kAmount) return RatioText(text);
  if (!text.starts_with("{")) return MoneyText(text);
  auto parsed = plan::json::Parse(text);
  auto* value = std::get_if<Value>(&parsed);
  const auto amounts = value != nullptr ? AmountsByKind(*value) : std::nullopt;
  if (!amounts) return std::nullopt;
  return family ? amounts->second : amounts->first;
}

std::variant<Fen, AffordError> MoneyFromText(std::string_view text, Rule rule) {
  const auto m = MoneyText(text);
  // Zero is refused only for kPrice; the other rules allow 0 up to kMaxAmountFen.
  if (!m || (rule == Rule::kPrice && *m == 0)) return AffordError{.rule = rule};
  return *m;
}

std::variant<Area, AffordError> AreaFromText(std::string_view text) {
  // Two decimals are kept, and the area must be above 0 and at most kMaxArea.
  const auto a = plan::ParseScaled(text, 2);
  if (!a || *a <= 0 || *a > kMaxArea) return AffordError{.rule = Rule::kArea};
  return *a;
}

// "1990-05"; a month the calendar does not have is said as such (its 1st as the day read).
std::variant<YearMonth, AffordError> BirthFromText(std::string_view text) {
  std::optional<int> y, m;
  // Only the exact shape YYYY-MM is read. IntText rejects a sign or trailing text, so "1990-5" or
  // "1990-+5" gives no year and month.
  if (text.size() == 7 && text[4] == '-') {
    y = IntText(text.substr(0, 4), kFirstBirthYear, kLastBirthYear);
    // The month is read up to 99 so that, say, "1990-13" reports 1990-13-01 as the day read; an
    // out-of-range year attaches no date.
    m = IntText(text.substr(5, 2), 1, 99);
  }
  if (y && m && *m <= 12) return YearMonth{*y, *m};
  AffordError error{.rule = Rule::kBirth};
  if (y && m)
    error.date = plan::Date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                            std::chrono::day{1}};
  return error;
}

std::variant<Date, AffordError> StartFromText(std::string_view text) {
  return reading::DateFromText(text, Rule::kStart);
}

std::string YearMonthText(YearMonth ym) {
  char text[16];
  // "%04d-%02d" pads each part, so {1990, 5} becomes "1990-05".
  std::snprintf(text, sizeof text, "%04d-%02d", ym.year, ym.month);
  return text;
}

std::variant<int, AffordError> MonthsFromText(std::string_view text, Rule rule) {
  // Contribution months may be 0; every other rule needs at least 1.
  const int low = rule == Rule::kContributionMonths ? 0 : 1;
  if (const auto n = IntText(text, low, plan::rules::kMaxMonths)) return *n;
  return AffordError{.rule = rule};
}

std::variant<std::int64_t, AffordError> SpreadFromText(std::string_view text) {
  // The text is read in e4 units, so it goes straight to SpreadE4Ok with no basis-point scaling.
  const auto e4 = plan::rules::ParseSpreadE4(text);
  if (!e4 || !plan::rules::SpreadE4Ok(*e4)) return AffordError{.rule = Rule::kSpread};
  return *e4;
}

}  // namespace gjj::afford

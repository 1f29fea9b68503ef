// What a household's `set` takes: every path an answer asks for, in the shape the table uses, and
// the commercial loan's fixed form beside the LPR one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SmallTable.h"
#include "gjj/afford/QuotaLayers.h"

namespace gjj::afford {
namespace {

using namespace small;

// Builds a household file's text: the city key is dropped when `city` is empty, each borrower is
// the same fixed object, and `bonuses`, `set` and `commercial` are spliced in as raw JSON, so
// callers pass quoted tags, `"path": value` pairs and a whole commercial object.
std::string HouseholdJson(const std::string& city, int borrowers, const std::string& bonuses,
                          const std::string& set, const std::string& commercial) {
  std::string text = R"({"format": "gjj-household", "version": 1, "home": "first", )";
  if (!city.empty()) text += "\"city\": \"" + city + "\", ";
  text += R"("borrowers": [)";
  // The comma goes only before the second and later borrowers, so two borrowers give `[{…}, {…}]`
  // and the array stays valid JSON.
  for (int i = 0; i < borrowers; ++i)
    text += std::string(i ? ", " : "") +
            R"({"birth": "1990-05", "category": "male", "income": "30000", "base": "25000",
                "balance": "200000", "contribution_months": 60})";
  text += R"(], "debts": "0", "cash": "1500000", "price": "3000000", "area": "90", )";
  text += "\"bonuses\": [" + bonuses + "], \"set\": {" + set + "}, ";
  text += R"("loan": {"start": "2026-12-20", "months": 300, "method": "installment",
           "provident": "first", "commercial": )" +
          commercial + "}}";
  return text;
}

// The LPR form of the commercial loan, used wherever a case is not about the commercial rate.
const std::string kLpr = R"({"lpr": "5y", "spread_bp": -45, "reprice": "january"})";

// Returns a reading error unchanged, so a case can check its path; only a household that reads is
// priced against the rates in `kRates`.
std::variant<Answer, AffordError> Compute(const QuotaTable& table, const std::string& text) {
  auto read = ReadHouseholdFile(text);
  if (auto* e = std::get_if<AffordError>(&read)) return *e;
  const auto rates = std::get<plan::RateTable>(plan::ReadRateFile(kRates));
  return Afford(std::get<Household>(read), table, rates);
}

// Empty for an answer; for an error, its path and wording, appended to failure messages.
std::string Described(const std::variant<Answer, AffordError>& r) {
  if (const auto* e = std::get_if<AffordError>(&r))
    return ToString(e->path) + ": " + FileWording(*e);
  return "";
}

// Every shipped city, a household claiming every bonus of the rule in force that applies, one
// borrower or two: each path the answer lists as missing is set, and the answer is then complete.
TEST(HouseholdSet, EveryPathTheAnswerAsksForIsSettable) {
  // Only the shipped layer is loaded, so every city and rule comes from the shipped quota file.
  auto layers = ReadQuotaLayers({{GJJ_SHIPPED_QUOTA, false, LayerKind::kShipped}});
  ASSERT_TRUE(std::holds_alternative<QuotaLayers>(layers));
  const QuotaTable& table = std::get<QuotaLayers>(layers).table;
  ASSERT_FALSE(table.cities.empty());
  // One accepted value per value kind; a missing path is filled with the sample for its kind.
  const std::map<ValueKind, std::string> sample = {{ValueKind::kMoney, "\"800000\""},
                                                   {ValueKind::kUnit, "\"1000\""},
                                                   {ValueKind::kRatio, "\"10\""},
                                                   {ValueKind::kShare, "\"0.4\""},
                                                   {ValueKind::kMonths, "360"},
                                                   {ValueKind::kYears, "5"},
                                                   {ValueKind::kStacking, "\"additive\""},
                                                   {ValueKind::kBasis, "\"income\""},
                                                   {ValueKind::kForm, "\"annuity\""}};
  int completed = 0;
  for (const City& city : table.cities) {
    const CityRule* rule = nullptr;
    // Keeps the last rule in list order whose effective date is on or before the loan start of
    // 2026-12-20.
    for (const CityRule& r : city.rules)
      if (r.effective <= std::chrono::year{2026} / 12 / 20) rule = &r;
    // A city with no rule in force by the start cannot be priced and is skipped.
    if (rule == nullptr) continue;
    std::string bonuses;
    // Only bonuses that apply to a first home on the start are claimed, as a quoted,
    // comma-separated tag list.
    for (const Bonus& b : rule->bonuses)  // those for a first home on the start
      if (BonusApplies(b, std::chrono::year{2026} / 12 / 20, plan::Home::First))
        bonuses += (bonuses.empty() ? "\"" : ", \"") + b.tag + "\"";
    for (const int borrowers : {1, 2}) {
      const std::string what = city.name + " × " + std::to_string(borrowers);
      // The first pass sets nothing, so the answer's limits name every path they still need.
      const auto first = Compute(table, HouseholdJson(city.name, borrowers, bonuses, "", kLpr));
      ASSERT_TRUE(std::holds_alternative<Answer>(first)) << what << Described(first);
      // A set, so a path missing from several limits is written once.
      std::set<std::string> missing;
      for (const Limit& l : std::get<Answer>(first).quota.limits)
        missing.insert(l.missing.begin(), l.missing.end());
      // Bonus values take the amount form only when stacking is not itself missing and the rule
      // stacks amounts; otherwise the ratio "0.10" is used.
      const bool amounts = !missing.contains("stacking") &&
                           Rules(table, rule, Household{}).values().stacking == Stacking::kAmount;
      std::string set;
      for (const std::string& path : missing) {
        std::string value;
        // Coefficients need an array of `[months, factor]` pairs rather than one sample value.
        if (path == "coefficients")
          value = R"([[0, "0.5"], [12, "1"]])";
        else if (path.starts_with("bonuses."))
          value = amounts ? "\"100000\"" : "\"0.10\"";
        else if (const RulePath* p = FindRulePath(path))
          value = sample.at(p->kind);
        else
          ADD_FAILURE() << what << ": no such path " << path;
        set += (set.empty() ? "\"" : ", \"") + path + "\": " + value;
      }
      // The second pass carries every missing path, so each limit should now have a value.
      const auto done = Compute(table, HouseholdJson(city.name, borrowers, bonuses, set, kLpr));
      ASSERT_TRUE(std::holds_alternative<Answer>(done))
          << what << " {" << set << "} " << Described(done);
      const Answer& a = std::get<Answer>(done);
      EXPECT_FALSE(a.quota.incomplete) << what << " {" << set << "}";
      for (const Limit& l : a.quota.limits)
        EXPECT_TRUE(l.value.has_value()) << what << " " << plan::KeyOf(kLimitKeys, l.kind);
      EXPECT_FALSE(a.price_incomplete) << what;
      // Counts completed answers; the closing check keeps the test from passing when every city
      // was skipped.
      completed += !a.quota.incomplete;
    }
  }
  EXPECT_GT(completed, 0);
}

// `set` values in the table's shapes, numbers taken by their digits as written, and the problems
// at the paths where they stand.
TEST(HouseholdSet, ValuesInTheTablesShapes) {
  const QuotaTable table = SmallTable();
  struct Case {
    const char* what;
    std::string city, bonuses, set;
    int borrowers;
    // A cap of 0 marks a case that must be refused, with `path` naming where.
    Fen cap;  // 0: an error expected at `path`
    std::string path;
  };
  const Case cases[] = {
      {"percent for 甲", "甲", R"("green")", R"("bonuses.green": "0.25")", 1, 75'000'000, ""},
      {"percent as a number", "甲", R"("green")", R"("bonuses.green": 0.25)", 1, 75'000'000, ""},
      {"amount for 乙", "乙", R"("multi_child")", R"("bonuses.multi_child": "50000")", 2,
       95'000'000, ""},
      {"amount per kind", "乙", R"("multi_child")",
       R"("bonuses.multi_child": {"single": "10000", "family": "30000"})", 2, 93'000'000, ""},
      {"a cap as a number", "甲", "", R"("cap.single.first": 650000)", 1, 65'000'000, ""},
      {"months as a number", "甲", "", R"("max_months": 300)", 1, 60'000'000, ""},
      {"an amount per kind under percent stacking", "甲", R"("green")",
       R"("bonuses.green": {"single": "1", "family": "2"})", 1, 0, "set.bonuses.green"},
      {"a tag the rule lacks", "甲", "", R"("bonuses.solar": "0.1")", 1, 0, "set.bonuses.solar"},
      {"an amount with fen under amount stacking is fine, a ratio's six decimals are not", "乙",
       R"("multi_child")", R"("bonuses.multi_child": "0.123456")", 2, 0, "set.bonuses.multi_child"},
      {"a bonus value that is no number", "甲", "", R"("bonuses.green": "x")", 1, 0,
       "set.bonuses.green"},
      {"coefficients out of order", "甲", "", R"("coefficients": [[12, "1"], [6, "0.5"]])", 1, 0,
       "set.coefficients[1]"},
      {"a coefficient above 1", "甲", "", R"("coefficients": [[0, "1.5"]])", 1, 0,
       "set.coefficients[0]"},
      {"coefficients as text", "甲", "", R"("coefficients": "0.5")", 1, 0, "set.coefficients"},
      {"a float for months", "甲", "", R"("max_months": 300.5)", 1, 0, "set.max_months"},
      {"an exponent", "甲", "", R"("dti": 4e-1)", 1, 0, "set.dti"},
  };
  for (const Case& c : cases) {
    const auto r = Compute(table, HouseholdJson(c.city, c.borrowers, c.bonuses, c.set, kLpr));
    if (c.cap == 0) {
      // A refused case must fail as an error, not as an answer with a low cap.
      ASSERT_TRUE(std::holds_alternative<AffordError>(r)) << c.what;
      EXPECT_EQ(ToString(std::get<AffordError>(r).path), c.path) << c.what << Described(r);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Answer>(r)) << c.what << Described(r);
    // The cap is read from the first limit listed.
    EXPECT_EQ(std::get<Answer>(r).quota.limits.front().value, c.cap) << c.what;
  }
  // Coefficients set replace the city's: 200,000 × 20 × 0.5 at 60 months.
  const auto coefficients = Compute(
      table, HouseholdJson("甲", 1, "", R"("coefficients": [[0, "0.2"], [36, "0.5"]])", kLpr));
  // The borrower has 60 contribution months, which falls in the band starting at 36, so the factor
  // is 0.5 rather than 0.2; 2,000,000 yuan is 200,000,000 fen.
  ASSERT_TRUE(std::holds_alternative<Answer>(coefficients)) << Described(coefficients);
  EXPECT_EQ(std::get<Answer>(coefficients).quota.limits.back().value, 200'000'000);
}

// The commercial loan at a fixed annual rate, {"fixed": "<percent>"}, as well as the LPR form:
// its rate is the answer's, its plan's commercial part is fixed, and the file reads back.
TEST(HouseholdCommercial, FixedRateInPlaceOfTheLpr) {
  const QuotaTable table = SmallTable();
  // The fixed form gives the annual rate as a percent string in place of the LPR fields.
  const std::string fixed = HouseholdJson("甲", 1, "", "", R"({"fixed": "4.2"})");
  const auto r = Compute(table, fixed);
  ASSERT_TRUE(std::holds_alternative<Answer>(r)) << Described(r);
  const Answer& a = std::get<Answer>(r);
  // 4.2 percent is held as 42,000, the same scale as 2.85 percent held as 28,500.
  EXPECT_EQ(a.commercial_rate, plan::Rate{42'000});
  const Household h = std::get<Household>(ReadHouseholdFile(fixed));
  // Writing the household and reading it back must give the same household, fixed rate included.
  EXPECT_EQ(ReadHouseholdFile(WriteHouseholdFile(h)), (std::variant<Household, AffordError>(h)))
      << WriteHouseholdFile(h);
  bool fixed_part = false;
  // Every commercial part is checked, and the last one seen decides the result.
  for (const plan::Part& p : AnswerPlan(h, a).parts)
    if (p.kind == plan::PartKind::Commercial)
      fixed_part = std::get_if<plan::FixedRate>(&p.rate) != nullptr &&
                   std::get<plan::FixedRate>(p.rate).annual == plan::Rate{42'000};
  EXPECT_TRUE(fixed_part);

  struct Case {
    std::string commercial, path;
  };
  const Case refused[] = {
      {R"({"fixed": "4.2", "lpr": "5y"})", "loan.commercial.lpr"},
      {R"({"fixed": "101"})", "loan.commercial.fixed"},
      {R"({"fixed": 4.2})", "loan.commercial.fixed"},
      {R"({"fixed": "4.12345"})", "loan.commercial.fixed"},
  };
  for (const Case& c : refused) {
    // These are refused while reading, before any answer is computed.
    const auto bad = ReadHouseholdFile(HouseholdJson("甲", 1, "", "", c.commercial));
    ASSERT_TRUE(std::holds_alternative<AffordError>(bad)) << c.commercial;
    EXPECT_EQ(ToString(std::get<AffordError>(bad).path), c.path) << c.commercial;
  }
}

// `set` in its new shapes reads back from the writer's file.
TEST(HouseholdSet, WriterKeepsTheShapes) {
  // The `set` mixes numbers and strings: `dti` and `max_months` as JSON numbers, the family amount
  // with a fraction of a yuan.
  const std::string text =
      HouseholdJson("乙", 2, R"("multi_child")",
                    R"("coefficients": [[0, "0.5"], [12, "1"]], "max_months": 300,
                       "bonuses.multi_child": {"single": "10000", "family": "30000.5"}, "dti": 0.45)",
                    kLpr);
  auto read = ReadHouseholdFile(text);
  ASSERT_TRUE(std::holds_alternative<Household>(read))
      << ToString(std::get<AffordError>(read).path);
  const Household& h = std::get<Household>(read);
  // Numbers are kept as the text of their digits as written, so 0.45 stays "0.45" and is not
  // turned into a binary float.
  EXPECT_EQ(h.set.at("dti"), "0.45");
  EXPECT_EQ(h.set.at("max_months"), "300");
  // The household as read passes its own checks, including the per-kind amount with fen under 乙's
  // amount stacking.
  EXPECT_EQ(CheckHousehold(h), std::nullopt);
  // The writer must keep each shape, so reading its output gives back the same household.
  EXPECT_EQ(ReadHouseholdFile(WriteHouseholdFile(h)), (std::variant<Household, AffordError>(h)))
      << WriteHouseholdFile(h);
}

}  // namespace
}  // namespace gjj::afford

// Version 2 of the quota table: each rule at its edges, worked by hand on a small table, and the
// shipped table's version-2 figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/afford/AffordWording.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/planfile/PlanFile.h"

namespace gjj::afford {
namespace {

using namespace std::chrono;

// Two dated national blocks (the second home's commercial floor and the deed-tax bands change on
// 2024-12-01) and three cities: 丙 with fixed ages per sex, the oldest borrower's age, a cap per
// year of the main borrower's contributions, amount bonuses with a ceiling, ends and a bonus for
// second homes only; 丁 with one fixed age and a cap per year of the longer contributions; 戊 whose
// cap per year does not say whose years count.
const char* kTableV2 = R"({"format": "gjj-quota", "version": 2,
  "national": [
   {"effective": "2024-05-17", "unit": "1000", "dti": "0.50", "debt_ratio": "0.55",
    "max_months": 360, "maturity_after_retirement_years": 5,
    "dp_commercial": {"first": "0.15", "second": "0.25"},
    "dp_provident": {"first": "0.20", "second": "0.30"},
    "deed_tax": [{"home": "first", "max_area": "90", "rate": "0.01"},
                 {"home": "first", "max_area": null, "rate": "0.015"},
                 {"home": "second", "max_area": null, "rate": "0.02"}],
    "sources": [{"field": "dp_commercial", "url": "https://example.org/may", "title": "may", "published": null}]},
   {"effective": "2024-12-01", "unit": "1000", "dti": "0.50", "debt_ratio": "0.55",
    "max_months": 360, "maturity_after_retirement_years": 5,
    "dp_commercial": {"first": "0.15", "second": "0.15"},
    "dp_provident": {"first": "0.20", "second": "0.30"},
    "deed_tax": [{"home": "first", "max_area": "140", "rate": "0.01"},
                 {"home": "first", "max_area": null, "rate": "0.015"},
                 {"home": "second", "max_area": null, "rate": "0.02"}],
    "sources": [{"field": "dp_commercial", "url": "https://example.org/dec", "title": "dec", "published": null}]}],
  "captions": {"multi_child": "多子女家庭", "green": "绿色建筑"},
  "cities": [
   {"name": "丙", "rules": [
     {"effective": "2024-06-01", "last_day": "2025-06-30",
      "maturity_age": {"male": 68, "female": 63}, "term_age": "oldest",
      "cap": {"single": {"first": "1000000", "second": "1000000"},
              "family": {"first": "1000000", "second": "1000000"}},
      "cap_per_year": {"amount": "100000", "years": "main"},
      "bonuses": [{"tag": "multi_child", "amount": {"single": "200000", "family": "400000"},
                   "last_day": "2025-03-31"},
                  {"tag": "green", "amount": "300000", "home": "second"}],
      "stacking": "amount", "ceiling_amount": "500000",
      "sources": []}]},
   {"name": "丁", "rules": [
     {"effective": "2024-06-01", "maturity_age": 70,
      "cap": {"single": {"first": "2000000", "second": null}, "family": {"first": "2000000", "second": null}},
      "cap_per_year": {"amount": "100000", "years": "longer"},
      "sources": [{"field": "cap_per_year", "url": null, "title": "per year", "published": null}]}]},
   {"name": "戊", "rules": [
     {"effective": "2024-06-01",
      "cap": {"single": {"first": "800000", "second": null}, "family": null},
      "cap_per_year": {"amount": "100000", "years": null},
      "sources": []}]}]})";

const char* kRates = R"({"format": "gjj-rates", "version": 1, "series": {
  "lpr_1y": [["2024-01-01", "3.10"]], "lpr_5y": [["2024-01-01", "3.60"]],
  "provident_first_le5": [["2024-01-01", "2.35"]], "provident_first_gt5": [["2024-01-01", "2.85"]],
  "provident_second_le5": [["2024-01-01", "2.775"]], "provident_second_gt5": [["2024-01-01", "3.325"]]},
  "sources": []})";

std::variant<QuotaTable, AffordError> Read(const std::string& text) {
  return ReadQuotaFile(text);
}
QuotaTable TableOf(const std::string& text) {
  auto read = Read(text);
  if (auto* error = std::get_if<AffordError>(&read)) {
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error);
    return {};
  }
  return std::get<QuotaTable>(read);
}
const plan::RateTable& Rates() {
  static const plan::RateTable rates = std::get<plan::RateTable>(plan::ReadRateFile(kRates));
  return rates;
}

// A household: one borrower (or two, `second` non-empty), its birth, category and contribution
// months as given, a start and optional extras spliced before the loan.
struct People {
  std::string birth = "1990-05";
  std::string category = "male";
  int months = 60;
};
std::string BorrowerText(const People& p) {
  return R"({"birth": ")" + p.birth + R"(", "category": ")" + p.category +
         R"(", "income": "30000", "base": "20000", "balance": "100000", "contribution_months": )" +
         std::to_string(p.months) + "}";
}
Household HouseholdOf(const std::string& city, const std::string& start, const People& main,
                      const std::optional<People>& second = std::nullopt,
                      const std::string& extra = "", const std::string& home = "first") {
  const std::string text = R"({"format": "gjj-household", "version": 1, )" +
                           (city.empty() ? std::string() : "\"city\": \"" + city + "\", ") +
                           R"("home": ")" + home + R"(", "borrowers": [)" + BorrowerText(main) +
                           (second ? ", " + BorrowerText(*second) : std::string()) +
                           R"(], "debts": "0", "cash": "3000000", "area": "120", )" + extra +
                           R"("loan": {"start": ")" + start +
                           R"(", "method": "installment", "provident": "first",
           "commercial": {"lpr": "5y", "spread_bp": 0, "reprice": "january"}}})";
  auto read = ReadHouseholdFile(text);
  if (auto* error = std::get_if<AffordError>(&read))
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error) << "\n" << text;
  return std::get<Household>(read);
}

std::variant<Answer, AffordError> AffordWith(const QuotaTable& table, const Household& h) {
  return Afford(h, table, Rates());
}
Answer AffordOk(const QuotaTable& table, const Household& h) {
  auto a = AffordWith(table, h);
  if (auto* error = std::get_if<AffordError>(&a)) {
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error);
    return {};
  }
  return std::get<Answer>(a);
}
const Limit& Cap(const Answer& a) {
  return a.quota.limits.front();  // the cap is always the first limit
}

TEST(QuotaV2, BothVersionsReadAndVersionTwoKeysOnlyInVersionTwo) {
  const QuotaTable v2 = TableOf(kTableV2);
  ASSERT_EQ(v2.dated_national.size(), 2u);
  EXPECT_EQ(v2.NationalOn(year{2024} / 5 / 16), nullptr);
  EXPECT_EQ(v2.NationalOn(year{2024} / 11 / 30), &v2.dated_national[0].block);
  EXPECT_EQ(v2.NationalOn(year{2024} / 12 / 1), &v2.dated_national[1].block);
  EXPECT_EQ(v2.CaptionOf("green"), "绿色建筑");
  EXPECT_EQ(v2.CaptionOf("upgrade"), "upgrade");  // no caption: the tag itself
  const RuleValues& c = v2.FindCity("丙")->rules[0].block.values;
  EXPECT_EQ(c.maturity_age_male, 68);
  EXPECT_EQ(c.maturity_age_female, 63);
  EXPECT_EQ(c.term_age, TermAge::kOldest);
  EXPECT_EQ(c.cap_per_year_amount, (MoneyValue{10'000'000, "100000"}));
  EXPECT_EQ(c.cap_per_year_years, YearsCount::kMain);
  EXPECT_EQ(c.ceiling_amount, (MoneyValue{50'000'000, "500000"}));
  EXPECT_EQ(v2.FindCity("丁")->rules[0].block.values.maturity_age_female, 70);

  // The same table as version 1 refuses each version-2 key where it stands; an unknown version
  // is refused as such.
  struct Case {
    std::string from, to, path;
  };
  const Case v1_cases[] = {
      {"\"version\": 2", "\"version\": 3", "version"},
      {"\"version\": 2", "\"version\": 1", "national"},  // a list of blocks is version 2's
  };
  for (const Case& c : v1_cases) {
    std::string text = kTableV2;
    text.replace(text.find(c.from), c.from.size(), c.to);
    const auto read = Read(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    EXPECT_EQ(ToString(std::get<AffordError>(read).path), c.path);
  }
  EXPECT_EQ(FileWording(std::get<AffordError>(Read(std::string(kTableV2).replace(
                std::string(kTableV2).find("\"version\": 2"), 12, "\"version\": 3")))),
            "只能读取版本 1 至 2");
  // A version-1 table with one version-2 key each.
  const std::string v1 = R"({"format": "gjj-quota", "version": 1,
    "national": {"unit": "1000", "dti": "0.50", "debt_ratio": "0.55", "max_months": 360,
      "maturity_after_retirement_years": 5, "dp_commercial": {"first": "0.15", "second": "0.15"},
      "dp_provident": {"first": null, "second": null}, "deed_tax": [], "sources": []},
    "cities": [{"name": "甲", "rules": [{"effective": "2024-01-01",
      "bonuses": [{"tag": "a", "percent": "0.1"}], "sources": []}]}]})";
  ASSERT_TRUE(std::holds_alternative<QuotaTable>(Read(v1)));
  const Case v2_keys[] = {
      {"\"sources\": []},", "\"sources\": [], \"term_age\": \"main\"},", "national.term_age"},
      {"\"cities\"", "\"captions\": {}, \"cities\"", "captions"},
      {"\"effective\": \"2024-01-01\",", "\"effective\": \"2024-01-01\", \"last_day\": null,",
       "cities[0].rules[0].last_day"},
      {"\"percent\": \"0.1\"", "\"percent\": \"0.1\", \"home\": \"first\"",
       "cities[0].rules[0].bonuses[0].home"},
      {"\"effective\": \"2024-01-01\",", "\"effective\": \"2024-01-01\", \"maturity_age\": 68,",
       "cities[0].rules[0].maturity_age"},
  };
  for (const Case& c : v2_keys) {
    std::string text = v1;
    text.replace(text.find(c.from), c.from.size(), c.to);
    const auto read = Read(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    EXPECT_EQ(std::get<AffordError>(read).rule, Rule::kUnknownKey) << c.to;
    EXPECT_EQ(ToString(std::get<AffordError>(read).path), c.path);
  }
}

TEST(QuotaV2, BadKeysAreRefusedWithTheirPaths) {
  struct Case {
    std::string from, to, path;
  };
  const Case cases[] = {
      {"\"maturity_age\": 70", "\"maturity_age\": 17", "cities[1].rules[0].maturity_age"},
      {"\"maturity_age\": 70", "\"maturity_age\": \"70\"", "cities[1].rules[0].maturity_age"},
      {"\"female\": 63", "\"female\": 101", "cities[0].rules[0].maturity_age.female"},
      {"\"female\": 63}", "\"female\": 63, \"other\": 60}",
       "cities[0].rules[0].maturity_age.other"},
      {"\"term_age\": \"oldest\"", "\"term_age\": \"youngest\"", "cities[0].rules[0].term_age"},
      {"\"years\": \"main\"", "\"years\": \"both\"", "cities[0].rules[0].cap_per_year.years"},
      {"\"years\": \"main\"", "\"yrs\": \"main\"", "cities[0].rules[0].cap_per_year.yrs"},
      {"{\"amount\": \"100000\", \"years\": \"longer\"}",
       "{\"amount\": \"-1\", \"years\": \"longer\"}", "cities[1].rules[0].cap_per_year.amount"},
      {"\"ceiling_amount\": \"500000\"", "\"ceiling_amount\": 500000",
       "cities[0].rules[0].ceiling_amount"},
      {"\"last_day\": \"2025-06-30\"", "\"last_day\": \"2024-05-31\"",
       "cities[0].rules[0].last_day"},  // before the rule's effective day
      {"\"last_day\": \"2025-06-30\"", "\"last_day\": \"2025-06-31\"",
       "cities[0].rules[0].last_day"},
      {"\"last_day\": \"2025-03-31\"", "\"last_day\": 20250331",
       "cities[0].rules[0].bonuses[0].last_day"},
      {"\"300000\", \"home\": \"second\"", "\"300000\", \"home\": \"third\"",
       "cities[0].rules[0].bonuses[1].home"},
      {"\"green\": \"绿色建筑\"", "\"green\": \"\"", "captions.green"},
      {"\"green\": \"绿色建筑\"", "\"multi_child\": \"又一个\"", "captions.multi_child"},
      {"{\"multi_child\": \"多子女家庭\", \"green\": \"绿色建筑\"}", "[]", "captions"},
      {"{\"effective\": \"2024-12-01\"", "{\"effective\": \"2024-05-17\"", "national[1].effective"},
      {"\"max_months\": 360, \"maturity_after_retirement_years\": 5,\n    \"dp_commercial\": "
       "{\"first\": \"0.15\", \"second\": \"0.25\"}",
       "\"max_months\": 360,\n    \"dp_commercial\": {\"first\": \"0.15\", \"second\": \"0.25\"}",
       "national[0].maturity_after_retirement_years"},
  };
  for (const Case& c : cases) {
    std::string text = kTableV2;
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    const auto read = Read(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    const AffordError& e = std::get<AffordError>(read);
    EXPECT_EQ(ToString(e.path), c.path) << c.to << ": " << FileWording(e);
    EXPECT_FALSE(FileWording(e).empty());
  }
  // An empty list of national blocks; a national block giving both ages needs no years.
  std::string empty = kTableV2;
  empty.replace(empty.find("\"national\": ["), 13, "\"national\": [], \"old\": [");
  EXPECT_EQ(ToString(std::get<AffordError>(Read(empty)).path), "national");
  std::string ages = kTableV2;
  const std::string years = "\"maturity_after_retirement_years\": 5,";
  ages.replace(ages.find(years), years.size(), "\"maturity_age\": {\"male\": 65, \"female\": 60},");
  EXPECT_TRUE(std::holds_alternative<QuotaTable>(Read(ages)));
}

// The term ends at a fixed age per sex: on the month the borrower reaches it no month is left,
// a month earlier one is. A female worker reaches 63 long after her retirement + 5 years.
TEST(QuotaV2, MaturityAgeOnTheBirthdayMonth) {
  const QuotaTable table = TableOf(kTableV2);
  struct Case {
    std::string city, birth, category;
    int term;  // 0: refused
  };
  const Case cases[] = {
      {"丁", "1955-06", "male", 0},           // 70 y 0 m at 2025-06
      {"丁", "1955-07", "male", 1},           // 69 y 11 m
      {"丁", "1955-07", "female_worker", 1},  // one age for both
      {"丙", "1957-06", "male", 0},           // 68
      {"丙", "1957-07", "male", 1},
      {"丙", "1962-06", "female_worker", 0},  // 63
      {"丙", "1962-07", "female_worker", 1},
      {"丙", "1990-05", "female_cadre", 63 * 12 - (35 * 12 + 1)},
      {"", "1962-07", "female_worker", 0},  // national: 50 y + 5 y, long past
  };
  for (const Case& c : cases) {
    const Household h = HouseholdOf(c.city, "2025-06-15", People{c.birth, c.category, 60});
    auto a = AffordWith(table, h);
    if (c.term == 0) {
      ASSERT_TRUE(std::holds_alternative<AffordError>(a)) << c.city << c.birth;
      const AffordError& e = std::get<AffordError>(a);
      EXPECT_EQ(e.rule, Rule::kPastRetirement);
      EXPECT_EQ(ToString(e.path), "borrowers[0].birth");
      if (!c.city.empty()) {
        const char* age = c.city == "丁" ? "70 岁" : c.category == "male" ? "68 岁" : "63 岁";
        EXPECT_NE(FileWording(e).find(age), std::string::npos) << FileWording(e);
      }
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Answer>(a))
        << c.city << c.birth << ": " << FileWording(std::get<AffordError>(a));
    EXPECT_EQ(std::get<Answer>(a).term_limit, c.term) << c.city << c.birth;
    EXPECT_TRUE(std::get<Answer>(a).maturity_age.has_value());
  }
  // `set` of the years after retirement in place of the city's age: the nearest layer decides.
  Household h = HouseholdOf("丙", "2025-06-15", People{"1962-07", "female_worker", 60});
  h.set["maturity_after_retirement_years"] = "5";
  EXPECT_EQ(std::get<AffordError>(AffordWith(table, h)).rule, Rule::kPastRetirement);
  h.set["maturity_age.female"] = "64";  // an age beside the years in one layer: the age
  EXPECT_EQ(AffordOk(table, h).term_limit, 13);
}

// 丙 sets the term by the oldest borrower, each way round; `set` gives it back to the main one.
TEST(QuotaV2, TheOldestBorrowersAgeSetsTheTerm) {
  const QuotaTable table = TableOf(kTableV2);
  const People young{"1990-05", "male", 60};          // 35 y 1 m at 2025-06: 68 y → 360 at most
  const People older{"1980-01", "female_cadre", 60};  // 45 y 5 m: 63 y → 211 months
  Answer a = AffordOk(table, HouseholdOf("丙", "2025-06-15", young, older));
  EXPECT_EQ(a.term_limit, 63 * 12 - (45 * 12 + 5));
  EXPECT_EQ(a.term_borrower, 1u);
  EXPECT_EQ(a.age_months, 45 * 12 + 5);
  EXPECT_NE(TermBasisText(a).find("第 2 位借款人"), std::string::npos) << TermBasisText(a);
  a = AffordOk(table, HouseholdOf("丙", "2025-06-15", older, young));
  EXPECT_EQ(a.term_limit, 211);
  EXPECT_EQ(a.term_borrower, 0u);
  // Born in the same month: the main borrower, whose own age ends the term (68, not 63).
  const People same_month{"1980-01", "male", 60};
  a = AffordOk(table, HouseholdOf("丙", "2025-06-15", same_month, older));
  EXPECT_EQ(a.term_borrower, 0u);
  EXPECT_EQ(a.term_limit, 68 * 12 - (45 * 12 + 5));
  Household h = HouseholdOf("丙", "2025-06-15", young, older);
  h.set["term_age"] = "main";
  EXPECT_EQ(AffordOk(table, h).term_limit, 360);
  // The oldest past the age is refused at that borrower's birth.
  const auto past = AffordWith(
      table, HouseholdOf("丙", "2025-06-15", young, People{"1962-06", "female_worker", 60}));
  EXPECT_EQ(ToString(std::get<AffordError>(past).path), "borrowers[1].birth");
}

// L1 is the lower of the cap with bonuses and the cap per whole year of contributions.
TEST(QuotaV2, CapPerWholeYearOfContributions) {
  const QuotaTable table = TableOf(kTableV2);
  struct Case {
    int main_months;
    std::optional<int> second_months;
    std::string years;  // `set` cap_per_year.years; "" keeps 丁's "longer"
    Fen cap;            // yuan
  };
  const Case cases[] = {
      {11, {}, "", 0},  // a year short by one month: no whole year
      {12, {}, "", 100'000},
      {23, {}, "", 100'000},
      {24, {}, "", 200'000},
      {60, 35, "main", 500'000},
      {35, 60, "main", 200'000},
      {60, 35, "", 500'000},  // longer
      {35, 60, "", 500'000},
      {60, 35, "sum", 700'000},  // 5 + 2 whole years
      {35, 60, "sum", 700'000},
      {11, 11, "sum", 0},            // each short of a year: no whole year between them
      {300, 300, "sum", 2'000'000},  // 50 years: the cap binds
  };
  for (const Case& c : cases) {
    Household h = HouseholdOf(
        "丁", "2025-06-15", People{"1990-05", "male", c.main_months},
        c.second_months ? std::optional(People{"1991-05", "female_cadre", *c.second_months})
                        : std::nullopt);
    if (!c.years.empty()) h.set["cap_per_year.years"] = c.years;
    const Answer a = AffordOk(table, h);
    EXPECT_EQ(Cap(a).value, c.cap * 100) << c.main_months << " " << c.years;
    EXPECT_NE(BasisText(Cap(a)).find("按缴存整年数"), std::string::npos) << BasisText(Cap(a));
  }
  // Without whose years count the limit is unknown and asks for it; `set` completes it.
  Household h = HouseholdOf("戊", "2025-06-15", People{"1990-05", "male", 60});
  Answer a = AffordOk(table, h);
  EXPECT_FALSE(Cap(a).value);
  EXPECT_EQ(Cap(a).missing, (std::vector<std::string>{"cap_per_year.years"}));
  h.set["cap_per_year.years"] = "main";
  EXPECT_EQ(Cap(AffordOk(table, h)).value, 50'000'000);
  // The rule's sources are named for the per-year cap.
  const Household d = HouseholdOf("丁", "2025-06-15", People{"1990-05", "male", 60});
  const Rules rules(table, &table.FindCity("丁")->rules[0], d);
  ASSERT_FALSE(rules.SourcesFor(Cap(AffordOk(table, d)).paths).empty());
  EXPECT_EQ(rules.SourcesFor(Cap(AffordOk(table, d)).paths)[0].title, "per year");
}

// A rule and a bonus apply through their last day; after it, the bonus is refused and the city's
// values are unknown while the national block still applies.
TEST(QuotaV2, EndDatesTheDayBeforeAndAfter) {
  const QuotaTable table = TableOf(kTableV2);
  const People p{"1990-05", "male", 240};  // 20 whole years: the cap per year is 2,000,000
  const People q{"1991-05", "female_cadre", 240};
  const std::string multi = R"("bonuses": ["multi_child"], )";
  Answer a = AffordOk(table, HouseholdOf("丙", "2025-03-31", p, q, multi));
  EXPECT_EQ(Cap(a).value, 140'000'000);  // 1,000,000 + 400,000
  auto refused = AffordWith(table, HouseholdOf("丙", "2025-04-01", p, q, multi));
  ASSERT_TRUE(std::holds_alternative<AffordError>(refused));
  const AffordError& e = std::get<AffordError>(refused);
  EXPECT_EQ(ToString(e.path), "bonuses[0]");
  EXPECT_EQ(FileWording(e), "加成 “多子女家庭” 已于 2025-03-31 结束");

  a = AffordOk(table, HouseholdOf("丙", "2025-06-30", p, q));
  EXPECT_EQ(Cap(a).value, 100'000'000);
  EXPECT_EQ(a.rule, &table.FindCity("丙")->rules[0]);
  Household after = HouseholdOf("丙", "2025-07-01", p, q);
  a = AffordOk(table, after);
  EXPECT_EQ(a.rule, nullptr);
  EXPECT_EQ(a.ended_rule, &table.FindCity("丙")->rules[0]);
  EXPECT_FALSE(Cap(a).value);
  EXPECT_EQ(Cap(a).missing, (std::vector<std::string>{"cap.family.first"}));
  EXPECT_EQ(a.maturity_age, std::nullopt);  // the national retirement + 5 years
  EXPECT_EQ(a.term_limit, 360);
  EXPECT_NE(RuleText(after, a.rule).find("城市规则值未知"), std::string::npos);
  after.set["cap.family.first"] = "900000";
  EXPECT_EQ(Cap(AffordOk(table, after)).value, 90'000'000);
}

// Amount bonuses stack up to the ceiling; a bonus for second homes only is refused on a first.
TEST(QuotaV2, CeilingOfAmountBonusesAndABonusForOneHome) {
  const QuotaTable table = TableOf(kTableV2);
  const People p{"1990-05", "male", 240};
  const People q{"1991-05", "female_cadre", 240};
  struct Case {
    std::string bonuses, home;
    Fen cap;  // yuan
  };
  const Case cases[] = {
      {R"(["multi_child", "green"])", "second", 1'500'000},  // 400,000 + 300,000 → 500,000
      {R"(["green"])", "second", 1'300'000},
      {R"(["multi_child"])", "first", 1'400'000},
  };
  for (const Case& c : cases) {
    const Answer a = AffordOk(
        table, HouseholdOf("丙", "2025-03-01", p, q, "\"bonuses\": " + c.bonuses + ", ", c.home));
    EXPECT_EQ(Cap(a).value, c.cap * 100) << c.bonuses;
  }
  const Answer both = AffordOk(
      table,
      HouseholdOf("丙", "2025-03-01", p, q, R"("bonuses": ["multi_child", "green"], )", "second"));
  EXPECT_NE(BasisText(Cap(both)).find("加成 多子女家庭、绿色建筑（定额相加，共 +500000.00 元）"),
            std::string::npos)
      << BasisText(Cap(both));
  const auto first = AffordWith(
      table, HouseholdOf("丙", "2025-03-01", p, q, R"("bonuses": ["multi_child", "green"], )"));
  ASSERT_TRUE(std::holds_alternative<AffordError>(first));
  EXPECT_EQ(ToString(std::get<AffordError>(first).path), "bonuses[1]");
  EXPECT_EQ(FileWording(std::get<AffordError>(first)), "放款日适用的城市规则没有加成 “绿色建筑”");
}

// The national block in force on the start: none before the first, the floors and the deed-tax
// bands of each block on the day before and the day of the change.
TEST(QuotaV2, DatedNationalBlocks) {
  const QuotaTable table = TableOf(kTableV2);
  const People p{"1990-05", "male", 60};
  const auto early = AffordWith(table, HouseholdOf("", "2024-05-16", p));
  ASSERT_TRUE(std::holds_alternative<AffordError>(early));
  EXPECT_EQ(ToString(std::get<AffordError>(early).path), "loan.start");
  EXPECT_EQ(FileWording(std::get<AffordError>(early)),
            "放款日 2024-05-16 早于 “全国” 的第一条规则（2024-05-17）");
  struct Case {
    std::string start, home;
    Ratio dp_commercial;
    Fen deed_tax;  // on 2,000,000 yuan for 120 ㎡
  };
  const Case cases[] = {
      {"2024-05-17", "second", 250'000, 40'000},
      {"2024-11-30", "first", 150'000, 30'000},  // 120 ㎡ above 90: 1.5 %
      {"2024-12-01", "first", 150'000, 20'000},  // 120 ㎡ up to 140: 1 %
      {"2024-12-01", "second", 150'000, 40'000},
  };
  for (const Case& c : cases) {
    const Household h =
        HouseholdOf("", c.start, p, std::nullopt, R"("price": "2000000", )", c.home);
    const Rules rules(table, nullptr, h);
    const auto& dp = c.home == "first" ? rules.values().dp_commercial_first
                                       : rules.values().dp_commercial_second;
    ASSERT_TRUE(dp);
    EXPECT_EQ(dp->ratio, c.dp_commercial) << c.start << c.home;
    const Answer a = AffordOk(table, h);
    ASSERT_TRUE(a.price);
    EXPECT_EQ(a.price->deed_tax, c.deed_tax * 100) << c.start << c.home;
    EXPECT_EQ(rules.SourcesFor({"dp_commercial.first"})[0].title,
              c.start < "2024-12-01" ? "may" : "dec");
  }
}

// Captions: a layer above replaces one tag's caption and keeps the others.
TEST(QuotaV2, CaptionsLayerTagByTag) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gjj_quota_v2_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "base.json") << kTableV2;
  std::ofstream(dir / "user.json") << R"({"format": "gjj-quota", "version": 2,
    "captions": {"green": "二星以上绿色建筑", "talent": "人才"}, "cities": []})";
  auto read = ReadQuotaLayers({{dir / "base.json", false, LayerKind::kShipped},
                               {dir / "user.json", true, LayerKind::kUser}});
  std::filesystem::remove_all(dir);
  if (auto* e = std::get_if<QuotaLayerError>(&read)) FAIL() << QuotaLayerErrorText(*e);
  const QuotaTable& table = std::get<QuotaLayers>(read).table;
  EXPECT_EQ(table.CaptionOf("green"), "二星以上绿色建筑");
  EXPECT_EQ(table.CaptionOf("multi_child"), "多子女家庭");
  EXPECT_EQ(table.CaptionOf("talent"), "人才");
  EXPECT_EQ(table.dated_national.size(), 2u);  // the national blocks below stay
}

// The shipped table's version-2 figures, each at its edge.
class ShippedV2 : public ::testing::Test {
 protected:
  static const QuotaTable& Table() {
    static const QuotaTable table = [] {
      auto read = ReadQuotaLayers({{GJJ_SHIPPED_QUOTA, false, LayerKind::kShipped}});
      if (auto* e = std::get_if<QuotaLayerError>(&read)) ADD_FAILURE() << QuotaLayerErrorText(*e);
      return std::get<QuotaLayers>(read).table;
    }();
    return table;
  }
};

TEST_F(ShippedV2, EveryBonusTagHasACaption) {
  for (const City& city : Table().cities)
    for (const CityRule& rule : city.rules)
      for (const Bonus& b : rule.bonuses)
        EXPECT_TRUE(Table().captions.contains(b.tag)) << city.name << " " << b.tag;
}

TEST_F(ShippedV2, BeijingCapPerYearAndMaturityAges) {
  // Two contributors, 5 and 3 whole years: the longer counts (the program's reading).
  const People p{"1990-05", "male", 60};
  const People q{"1991-05", "female_worker", 47};
  struct Case {
    std::string start;
    Fen cap;  // yuan
  };
  const Case cases[] = {
      {"2025-08-08", 500'000},  // 100,000 a year, to 2025-08-08
      {"2025-08-09", 750'000},  // 150,000 a year
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cap(AffordOk(Table(), HouseholdOf("北京", c.start, p, q))).value, c.cap * 100)
        << c.start;
  // Women's loans end at 63 from 2024-12-31 (a female worker's retirement + 5 before that).
  const People woman{"1963-01", "female_worker", 60};
  EXPECT_EQ(
      std::get<AffordError>(AffordWith(Table(), HouseholdOf("北京", "2024-12-30", woman))).rule,
      Rule::kPastRetirement);
  const Answer a = AffordOk(Table(), HouseholdOf("北京", "2024-12-31", woman));
  EXPECT_EQ(a.term_limit, 63 * 12 - (61 * 12 + 11));
  EXPECT_EQ(a.maturity_age, 63);
  // Multi-child and green building on a second home: 400,000 together at most.
  const Answer second = AffordOk(
      Table(), HouseholdOf("北京", "2025-09-01", People{"1990-05", "male", 120}, std::nullopt,
                           R"("bonuses": ["multi_child", "green_building"], )", "second"));
  EXPECT_EQ(Cap(second).value, 140'000'000);
}

TEST_F(ShippedV2, WuhanMultiChildEndsAndDeedTaxBands) {
  const People p{"1990-05", "male", 60};
  const std::string multi = R"("bonuses": ["multi_child"], )";
  EXPECT_EQ(Cap(AffordOk(Table(), HouseholdOf("武汉", "2026-12-31", p, std::nullopt, multi))).value,
            144'000'000);  // 1,200,000 × 1.2
  EXPECT_EQ(std::get<AffordError>(
                AffordWith(Table(), HouseholdOf("武汉", "2027-01-01", p, std::nullopt, multi)))
                .rule,
            Rule::kBonusNotInRule);
  // Beijing's second homes were outside the 90 ㎡ reductions until 2024-11-30.
  const std::string priced = R"("price": "2000000", )";
  const Answer before =
      AffordOk(Table(), HouseholdOf("北京", "2024-11-30", p, std::nullopt, priced, "second"));
  EXPECT_EQ(before.price->deed_tax, std::nullopt);
  const Answer from =
      AffordOk(Table(), HouseholdOf("北京", "2024-12-01", p, std::nullopt, priced, "second"));
  EXPECT_EQ(from.price->deed_tax, 2'000'000);  // 1 % of 2,000,000 (120 ㎡)
  const Answer chengdu =
      AffordOk(Table(), HouseholdOf("成都", "2024-11-30", p, std::nullopt, priced, "second"));
  EXPECT_EQ(chengdu.price->deed_tax, 4'000'000);  // 2 % above 90 ㎡
  EXPECT_EQ(std::get<AffordError>(AffordWith(Table(), HouseholdOf("", "2024-05-16", p))).rule,
            Rule::kBeforeFirstRule);
}

}  // namespace
}  // namespace gjj::afford

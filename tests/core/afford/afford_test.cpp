#include <gtest/gtest.h>

#include <map>
#include <string>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/planfile/PlanFile.h"

namespace gjj::afford {
namespace {

using namespace std::chrono;

// A small table: the national block and two cities with the shapes that differ (additive with a
// ceiling and coefficients; fixed amounts and a linear capacity; one with unknown values).
const char* kTable = R"({"format": "gjj-quota", "version": 1,
  "national": {"unit": "1000", "dti": "0.50", "debt_ratio": "0.55", "max_months": 360,
    "maturity_after_retirement_years": 5,
    "dp_commercial": {"first": "0.15", "second": "0.25"},
    "dp_provident": {"first": "0.20", "second": "0.30"},
    "deed_tax": [{"home": "first", "max_area": "140", "rate": "0.01"},
                 {"home": "first", "max_area": null, "rate": "0.015"},
                 {"home": "second", "max_area": null, "rate": "0.02"}],
    "sources": [{"field": "dti", "url": "https://example.org/dti", "title": "dti", "published": "2020-01-02"}]},
  "cities": [
   {"name": "甲", "rules": [
     {"effective": "2020-01-01", "cap": {"single": {"first": "500000", "second": "400000"},
                                         "family": {"first": "900000", "second": "800000"}},
      "sources": []},
     {"effective": "2025-03-24",
      "cap": {"single": {"first": "600000", "second": "600000"}, "family": {"first": "1100000", "second": "1100000"}},
      "bonuses": [{"tag": "first_home", "percent": "0.40"}, {"tag": "multi_child", "percent": "0.50"},
                  {"tag": "green", "percent": "0.30"}],
      "stacking": "additive", "ceiling": "1.10",
      "multiple": "16", "coefficients": [[6, "0.5"], [12, "1"]],
      "capacity": {"basis": "base", "ratio": "0.40", "form": "annuity"},
      "sources": [{"field": "cap", "url": "https://example.org/cap", "title": "cap", "published": "2025-03-16"}]}]},
   {"name": "乙", "rules": [
     {"effective": "2024-01-01",
      "cap": {"single": {"first": "800000", "second": "800000"}, "family": {"first": "1200000", "second": null}},
      "bonuses": [{"tag": "multi_child", "amount": {"single": "200000", "family": "400000"}}],
      "stacking": "amount", "multiple": null,
      "capacity": {"basis": "income", "ratio": "0.40", "form": "linear"}, "unit": "10000",
      "sources": []}]}]})";

const char* kRates = R"({"format": "gjj-rates", "version": 1, "series": {
  "lpr_1y": [["2024-10-21", "3.10"]], "lpr_5y": [["2024-10-21", "3.60"]],
  "provident_first_le5": [["2024-05-18", "2.35"]], "provident_first_gt5": [["2024-05-18", "2.85"]],
  "provident_second_le5": [["2024-05-18", "2.775"]], "provident_second_gt5": [["2024-05-18", "3.325"]]},
  "sources": []})";

QuotaTable Table() {
  auto read = ReadQuotaFile(kTable);
  if (auto* error = std::get_if<AffordError>(&read))
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error);
  return std::get<QuotaTable>(read);
}
plan::RateTable Rates() {
  auto read = plan::ReadRateFile(kRates);
  EXPECT_TRUE(std::holds_alternative<plan::RateTable>(read));
  return std::get<plan::RateTable>(read);
}

// A household file with `extra` members spliced in after the header, and the body's defaults.
std::string HouseholdText(const std::string& city, const std::string& body) {
  return R"({"format": "gjj-household", "version": 1, )" +
         (city.empty() ? std::string() : "\"city\": \"" + city + "\", ") + body + "}";
}
const std::string kTwo = R"("home": "first",
  "borrowers": [{"birth": "1990-05", "category": "male", "income": "20000", "base": "15000",
                 "balance": "80000", "contribution_months": 60},
                {"birth": "1992-03", "category": "female_worker", "income": "10000", "base": "8000",
                 "balance": "20000.50", "contribution_months": 8}],
  "debts": "1000", "cash": "900000", "area": "89.5",
  "loan": {"start": "2026-01-20", "months": 360, "method": "installment", "provident": "first",
           "commercial": {"lpr": "5y", "spread_bp": -45, "reprice": "january"}})";

Household ReadOk(const std::string& text) {
  auto read = ReadHouseholdFile(text);
  if (auto* error = std::get_if<AffordError>(&read))
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error);
  return std::get<Household>(read);
}

Answer AffordOk(const Household& h) {
  static const QuotaTable table = Table();
  static const plan::RateTable rates = Rates();
  auto answer = Afford(h, table, rates);
  if (auto* error = std::get_if<AffordError>(&answer))
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error);
  return std::get<Answer>(answer);
}

const Limit& LimitOf(const Quota& q, const std::string& key) {
  for (const Limit& l : q.limits)
    if (plan::KeyOf(kLimitKeys, l.kind) == key) return l;
  ADD_FAILURE() << "no limit " << key;
  return q.limits.front();
}

TEST(Retirement, ScheduleAtItsBoundaries) {
  struct Case {
    Category category;
    YearMonth birth;
    int months;
  };
  const Case cases[] = {
      {Category::kMale, {1964, 12}, 720},         {Category::kMale, {1965, 1}, 721},
      {Category::kMale, {1965, 4}, 721},          {Category::kMale, {1965, 5}, 722},
      {Category::kMale, {1976, 8}, 755},          {Category::kMale, {1976, 9}, 756},
      {Category::kMale, {1990, 1}, 756},          {Category::kFemaleCadre, {1969, 12}, 660},
      {Category::kFemaleCadre, {1970, 1}, 661},   {Category::kFemaleCadre, {1981, 9}, 696},
      {Category::kFemaleWorker, {1974, 12}, 600}, {Category::kFemaleWorker, {1975, 1}, 601},
      {Category::kFemaleWorker, {1975, 3}, 602},  {Category::kFemaleWorker, {1984, 10}, 659},
      {Category::kFemaleWorker, {1984, 11}, 660}, {Category::kFemaleWorker, {2000, 1}, 660},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RetirementMonths(c.category, c.birth), c.months)
        << static_cast<int>(c.category) << " " << YearMonthText(c.birth);
}

TEST(TermLimit, RetirementPlusYearsMinusAgeAtMost360) {
  // Born 1966-03, male: 60 y + ⌊14/4⌋+1 = 4 months → 724; start 2026-01: age 718; +60 → 66.
  std::string text = HouseholdText("甲", kTwo);
  text.replace(text.find("1990-05"), 7, "1966-03");
  text.replace(text.find("\"months\": 360, "), 15, "");
  const Answer a = AffordOk(ReadOk(text));
  EXPECT_EQ(a.term_limit, 724 + 60 - 718);
  EXPECT_EQ(a.months, a.term_limit);
  EXPECT_EQ(AffordOk(ReadOk(HouseholdText("甲", kTwo))).term_limit, 360);
}

TEST(TermLimit, TooOldAndTooLongAreRejectedWhereTheyStand) {
  const QuotaTable table = Table();
  const plan::RateTable rates = Rates();
  std::string old = HouseholdText("甲", kTwo);
  old.replace(old.find("1990-05"), 7, "1955-01");  // 60 + 5 years ended in 2020
  auto a = Afford(ReadOk(old), table, rates);
  ASSERT_TRUE(std::holds_alternative<AffordError>(a));
  EXPECT_EQ(ToString(std::get<AffordError>(a).path), "borrowers[0].birth");
  std::string near = HouseholdText("甲", kTwo);
  near.replace(near.find("1990-05"), 7, "1962-01");  // 60 y + 5 y - 64 y → 12 months
  a = Afford(ReadOk(near), table, rates);
  ASSERT_TRUE(std::holds_alternative<AffordError>(a));
  EXPECT_EQ(ToString(std::get<AffordError>(a).path), "loan.months");
}

// 甲, two contributors, first home, 2026: cap 1,100,000 × (1 + min(0.40 + 0.50 + 0.30, 1.10)).
TEST(Limits, WorkedHouseholdInCityA) {
  std::string text = HouseholdText("甲", kTwo);
  text.insert(text.find("\"loan\""), R"("bonuses": ["first_home", "multi_child", "green"], )");
  const Answer a = AffordOk(ReadOk(text));
  EXPECT_EQ(LimitOf(a.quota, "cap").value, 231'000'000);  // 2,310,000.00 at the ceiling
  // Balance: 80,000 × 16 × 1 (60 months) + 20,000.50 × 16 × 0.5 (8 months) = 1,440,004.00.
  EXPECT_EQ(LimitOf(a.quota, "balance").value, 144'000'400);
  // Capacity: bases 23,000 × 0.40 − 1,000 = 8,200 a month, as an annuity at 2.85 %.
  EXPECT_EQ(LimitOf(a.quota, "capacity").value,
            plan::SolveAmount(820'000, 360, plan::Method::Installment, plan::Rate{28500}));
  const Fen lowest = std::min(*LimitOf(a.quota, "capacity").value, Fen{144'000'400});
  EXPECT_EQ(a.quota.amount, lowest / 100'000 * 100'000);
  EXPECT_FALSE(a.quota.incomplete);
  int binding = 0;
  for (const Limit& l : a.quota.limits) binding += l.binding;
  EXPECT_EQ(binding, 1);
}

// 乙: fixed-amount bonus for a family, linear capacity on incomes, unknown multiple, unit 10,000.
TEST(Limits, WorkedHouseholdInCityBWithUnknowns) {
  std::string text = HouseholdText("乙", kTwo);
  text.insert(text.find("\"loan\""), R"("bonuses": ["multi_child"], )");
  const Answer a = AffordOk(ReadOk(text));
  EXPECT_EQ(LimitOf(a.quota, "cap").value, 160'000'000);
  // (20,000 + 10,000) × 0.40 − 1,000 = 11,000 a month × 360.
  EXPECT_EQ(LimitOf(a.quota, "capacity").value, Fen{1'100'000} * 360);
  EXPECT_FALSE(LimitOf(a.quota, "balance").value);
  EXPECT_EQ(LimitOf(a.quota, "balance").missing,
            (std::vector<std::string>{"multiple", "coefficients"}));
  EXPECT_TRUE(a.quota.incomplete);
  EXPECT_EQ(a.quota.amount, 160'000'000);
  EXPECT_TRUE(LimitOf(a.quota, "cap").binding);
  // `set` fills the unknown: 80,000 × 10 × c + ... with no coefficients still unknown.
  text.insert(text.find("\"loan\""),
              R"("set": {"multiple": "10", "cap.family.first": "1000000"}, )");
  const Answer b = AffordOk(ReadOk(text));
  EXPECT_EQ(LimitOf(b.quota, "cap").value, 140'000'000);
  EXPECT_EQ(LimitOf(b.quota, "balance").missing, (std::vector<std::string>{"coefficients"}));
}

// A household without a city: only the national values, so the quota has no known limit but the
// price's once a price is given.
TEST(Limits, PriceLimitAndUnitFloorAndTies) {
  std::string text = HouseholdText("甲", kTwo);
  text.insert(
      text.find("\"loan\""),
      R"("price": "1400000", "set": {"capacity.ratio": "1", "multiple": "100", "cap.family.first": "1120000"}, )");
  const Answer a = AffordOk(ReadOk(text));
  // 1,400,000 × 0.8 = 1,120,000 = the cap: both binding.
  EXPECT_EQ(LimitOf(a.quota, "price").value, 112'000'000);
  EXPECT_TRUE(LimitOf(a.quota, "price").binding);
  EXPECT_TRUE(LimitOf(a.quota, "cap").binding);
  EXPECT_FALSE(LimitOf(a.quota, "balance").binding);
  ASSERT_TRUE(a.price);
  // Deed tax 1 % (89.5 ㎡ ≤ 140); loans = 1,400,000 − (900,000 − 14,000).
  EXPECT_EQ(a.price->deed_tax, 1'400'000);
  EXPECT_EQ(a.price->loans, 51'400'000);
  EXPECT_EQ(a.price->provident, 51'400'000);
  EXPECT_EQ(a.price->commercial, 0);
  EXPECT_EQ(a.price->floor, 200'000);
  EXPECT_TRUE(a.price->Passes());
}

// The largest price, checked against a scan of every 1,000 yuan below a bound: the search never
// assumes passing is monotone, and a unit of 10,000 yuan makes the price limit jump.
TEST(PriceSearch, MatchesAFullScan) {
  struct Case {
    std::string city, set, cash;
  };
  const Case cases[] = {
      {"甲", R"({"capacity.ratio": "1", "multiple": "100"})", "300000"},
      {"甲", R"({"unit": "10000", "capacity.ratio": "1", "multiple": "100"})", "150000"},
      {"甲",
       R"({"unit": "50000", "dp_provident.first": "0.5", "capacity.ratio": "1", "multiple": "100"})",
       "200000"},
      {"乙", R"({"dti": "0.2"})", "900000"},
      {"甲", R"({})", "2000000"},
  };
  const QuotaTable table = Table();
  const plan::RateTable rates = Rates();
  for (const Case& c : cases) {
    std::string text = HouseholdText(c.city, kTwo);
    text.replace(text.find("\"900000\""), 8, "\"" + c.cash + "\"");
    text.insert(text.find("\"loan\""), "\"set\": " + c.set + ", ");
    const Household h = ReadOk(text);
    const Answer a = AffordOk(h);
    ASSERT_TRUE(a.price && a.price_searched);
    EXPECT_TRUE(a.price->Passes());
    Fen best = 0;
    for (Fen p = kPriceStep; p <= Fen{8'000'000} * 100; p += kPriceStep) {
      Household priced = h;
      priced.price = p;
      const Answer at = std::get<Answer>(Afford(priced, table, rates));
      if (at.price->Passes()) best = p;
    }
    EXPECT_EQ(a.price->price, best) << c.city << " " << c.set;
    EXPECT_FALSE(a.binds.empty());
  }
}

TEST(HouseholdFile, FirstProblemWithItsPath) {
  struct Case {
    std::string from, to, path;
  };
  const Case cases[] = {
      {"\"home\": \"first\"", "\"home\": \"third\"", "home"},
      {"\"1992-03\"", "\"1992-13\"", "borrowers[1].birth"},
      {"\"female_worker\"", "\"worker\"", "borrowers[1].category"},
      {"\"20000.50\"", "\"20000.505\"", "borrowers[1].balance"},
      {"\"contribution_months\": 8", "\"contribution_months\": 1201",
       "borrowers[1].contribution_months"},
      {"\"debts\": \"1000\"", "\"debts\": \"-1\"", "debts"},
      {"\"area\": \"89.5\"", "\"area\": \"0\"", "area"},
      {"\"months\": 360", "\"months\": 0", "loan.months"},
      {"\"spread_bp\": -45", "\"spread_bp\": -45.123", "loan.commercial.spread_bp"},
      {"\"reprice\": \"january\"", "\"reprice\": \"january\", \"cycle\": 3",
       "loan.commercial.cycle"},
      {"\"cash\": \"900000\"", "\"cash\": \"900000\", \"cash\": \"1\"", "cash"},
      {"\"cash\": \"900000\", ", "", "cash"},
      {"\"1990-05\"", "\"2026-02\"", "borrowers[0].birth"},  // after the start
      // Two problems: the first in the text is reported.
      {"\"home\": \"first\"", "\"home\": 1, \"x\": 2", "home"},
  };
  for (const Case& c : cases) {
    std::string text = HouseholdText("甲", kTwo);
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    const auto read = ReadHouseholdFile(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    EXPECT_EQ(ToString(std::get<AffordError>(read).path), c.path)
        << c.to << ": " << FileWording(std::get<AffordError>(read));
  }
  EXPECT_EQ(ToString(std::get<AffordError>(ReadHouseholdFile("{")).path), "");
  std::string bonus = HouseholdText("甲", kTwo);
  bonus.insert(bonus.find("\"loan\""), R"("bonuses": ["green", "green"], "set": {"nope": "1"}, )");
  EXPECT_EQ(ToString(std::get<AffordError>(ReadHouseholdFile(bonus)).path), "bonuses[1]");
}

TEST(HouseholdFile, ChecksAgainstTheTable) {
  struct Case {
    std::string city, insert, path;
  };
  const Case cases[] = {
      {"丙", "", "city"},
      {"乙", "\"bonuses\": [\"first_home\"], ", "bonuses[0]"},
      {"", "\"bonuses\": [\"multi_child\"], ", "bonuses[0]"},
  };
  const QuotaTable table = Table();
  const plan::RateTable rates = Rates();
  for (const Case& c : cases) {
    std::string text = HouseholdText(c.city, kTwo);
    text.insert(text.find("\"loan\""), c.insert);
    const auto a = Afford(ReadOk(text), table, rates);
    ASSERT_TRUE(std::holds_alternative<AffordError>(a)) << c.city << c.insert;
    EXPECT_EQ(ToString(std::get<AffordError>(a).path), c.path);
  }
  // Before the city's first rule.
  std::string early = HouseholdText("乙", kTwo);
  early.replace(early.find("2026-01-20"), 10, "2023-06-01");
  const auto a = Afford(ReadOk(early), table, rates);
  ASSERT_TRUE(std::holds_alternative<AffordError>(a));
  EXPECT_EQ(ToString(std::get<AffordError>(a).path), "city");
  // The earlier rule of 甲 applies on a start before 2025-03-24.
  std::string old = HouseholdText("甲", kTwo);
  old.replace(old.find("2026-01-20"), 10, "2025-03-23");
  EXPECT_EQ(LimitOf(AffordOk(ReadOk(old)).quota, "cap").value, 90'000'000);
}

TEST(QuotaFile, FirstProblemWithItsPath) {
  struct Case {
    std::string from, to, path;
  };
  const Case cases[] = {
      {"\"gjj-quota\"", "\"gjj-rates\"", "format"},
      {"\"dti\": \"0.50\"", "\"dti\": null", "national.dti"},
      {"\"dti\": \"0.50\", ", "", "national.dti"},
      {"\"max_months\": 360", "\"max_months\": 0", "national.max_months"},
      {"\"rate\": \"0.015\"", "\"rate\": \"1.5\"", "national.deed_tax[1].rate"},
      {"\"2025-03-24\"", "\"2019-12-31\"", "cities[0].rules[1].effective"},
      {"[[6, \"0.5\"], [12, \"1\"]]", "[[12, \"0.5\"], [6, \"1\"]]",
       "cities[0].rules[1].coefficients[1]"},
      {"\"stacking\": \"additive\"", "\"stacking\": \"sum\"", "cities[0].rules[1].stacking"},
      {"{\"tag\": \"green\", \"percent\": \"0.30\"}", "{\"tag\": \"green\"}",
       "cities[0].rules[1].bonuses[2]"},
      {"\"name\": \"乙\"", "\"name\": \"甲\"", "cities[1].name"},
      {"\"unit\": \"10000\"", "\"unit\": \"0\"", "cities[1].rules[0].unit"},
      {"\"form\": \"linear\"", "\"form\": \"linear\", \"shape\": 1",
       "cities[1].rules[0].capacity.shape"},
      {"\"published\": \"2025-03-16\"", "\"published\": \"2025-02-30\"",
       "cities[0].rules[1].sources[0].published"},
  };
  for (const Case& c : cases) {
    std::string text = kTable;
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    const auto read = ReadQuotaFile(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    EXPECT_EQ(ToString(std::get<AffordError>(read).path), c.path)
        << c.to << ": " << FileWording(std::get<AffordError>(read));
  }
}

TEST(QuotaLayers, UpperCitiesReplaceAndNationalReplaces) {
  QuotaTable base = Table();
  QuotaTable upper;
  upper.national = base.national;
  upper.national_given = true;
  upper.national.values.dti = RatioValue{400'000, "0.40"};
  City c{"乙", {}};
  c.rules.push_back(CityRule{.effective = year{2025} / 1 / 1, .block = {}, .bonuses = {}});
  upper.cities.push_back(c);
  upper.cities.push_back(City{"丁", {}});
  const QuotaTable merged = MergeQuota(base, upper);
  EXPECT_EQ(merged.national.values.dti, (RatioValue{400'000, "0.40"}));
  ASSERT_EQ(merged.cities.size(), 3u);
  EXPECT_EQ(merged.FindCity("乙")->rules.size(), 1u);
  EXPECT_EQ(merged.FindCity("乙")->rules[0].effective, year{2025} / 1 / 1);
  EXPECT_EQ(merged.FindCity("甲")->rules.size(), 2u);
}

// The writer's file reads back as the same household, whatever the optional members hold.
TEST(HouseholdFile, WriterAndReaderAgree) {
  std::string full = HouseholdText("甲", kTwo);
  full.replace(full.find("-45"), 3, "-45.25");
  full.insert(
      full.find("\"loan\""),
      R"("price": "2500000.10", "bonuses": ["green", "multi_child"], "set": {"multiple": "16", "capacity.form": "linear"}, )");
  std::string bare = HouseholdText("", kTwo);
  bare.replace(bare.find("\"area\": \"89.5\""), 14, "\"area\": \"120\"");
  bare.replace(bare.find("\"months\": 360, "), 15, "");
  for (const std::string& text : {full, bare}) {
    const Household h = ReadOk(text);
    const std::string written = WriteHouseholdFile(h);
    EXPECT_EQ(ReadOk(written), h) << written;
  }
}

// A household made in code meets the reader's rules through the same check, at the same paths.
TEST(HouseholdFile, CheckFindsWhatTheReaderWouldRefuse) {
  const Household good = ReadOk(HouseholdText("甲", kTwo));
  EXPECT_EQ(CheckHousehold(good), std::nullopt);
  struct Case {
    const char* what;
    void (*change)(Household&);
    Rule rule;
    const char* path;
  };
  const Case cases[] = {
      {"no borrower", [](Household& h) { h.borrowers.clear(); }, Rule::kBorrowerCount, "borrowers"},
      {"month 13", [](Household& h) { h.borrowers[1].birth.month = 13; }, Rule::kBirth,
       "borrowers[1].birth"},
      {"negative income", [](Household& h) { h.borrowers[0].income = -1; }, Rule::kMoney,
       "borrowers[0].income"},
      {"price 0", [](Household& h) { h.price = 0; }, Rule::kPrice, "price"},
      {"tag twice",
       [](Household& h) {
         h.bonuses = {"green", "green"};
       },
       Rule::kBonusRepeated, "bonuses[1]"},
      {"29 February", [](Household& h) { h.start = year{2025} / 2 / 29; }, Rule::kStart,
       "loan.start"},
      {"1201 months", [](Household& h) { h.months = 1201; }, Rule::kLoanMonths, "loan.months"},
      {"unknown set path", [](Household& h) { h.set["nope"] = "1"; }, Rule::kSetUnknown,
       "set.nope"},
      {"bad set value", [](Household& h) { h.set["dti"] = "x"; }, Rule::kSetValue, "set.dti"},
      {"born after the start",
       [](Household& h) {
         h.borrowers[0].birth = {2026, 2};
       },
       Rule::kBirthAfterStart, "borrowers[0].birth"},
  };
  for (const Case& c : cases) {
    Household h = good;
    c.change(h);
    const auto error = CheckHousehold(h);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->rule, c.rule) << c.what;
    EXPECT_EQ(ToString(error->path), c.path) << c.what;
  }
}

// The table of rule values: each path reaches its own member, which a value of its kind sets and
// a `set` in a household overrides over the city's and the national value.
TEST(RuleValues, EachPathHasItsOwnMember) {
  const std::map<ValueKind, std::string> sample = {
      {ValueKind::kMoney, "1234.50"},   {ValueKind::kUnit, "1000"},
      {ValueKind::kRatio, "0.45"},      {ValueKind::kShare, "0.45"},
      {ValueKind::kMonths, "240"},      {ValueKind::kYears, "5"},
      {ValueKind::kStacking, "amount"}, {ValueKind::kBasis, "income"},
      {ValueKind::kForm, "annuity"},    {ValueKind::kAge, "68"},
      {ValueKind::kTermAge, "oldest"},  {ValueKind::kYearsCount, "sum"}};
  for (const RulePath& path : kRulePaths) {
    EXPECT_EQ(PathOf(path.member), path.path);
    RuleValues values;
    EXPECT_FALSE(SetRuleValue(values, path, "not a value")) << path.path;
    EXPECT_EQ(values, RuleValues{}) << path.path;
    ASSERT_TRUE(SetRuleValue(values, path, sample.at(path.kind))) << path.path;
    for (const RulePath& other : kRulePaths)
      EXPECT_EQ(HasRuleValue(values, other), other.path == path.path) << path.path << other.path;
  }
  Household h = ReadOk(HouseholdText("甲", kTwo));
  h.set["dti"] = "0.45";
  h.set["capacity.form"] = "linear";
  const QuotaTable table = Table();
  const Rules rules(table, &table.FindCity("甲")->rules.back(), h);
  EXPECT_EQ(rules.values().dti, (RatioValue{450'000, "0.45"}));
  EXPECT_EQ(rules.values().capacity_form, CapacityForm::kLinear);
  EXPECT_EQ(rules.values().capacity_basis, CapacityBasis::kBase);       // the city's
  EXPECT_EQ(rules.values().debt_ratio, (RatioValue{550'000, "0.55"}));  // the national
}

// A day or a month the calendar does not have is said as such, as plan files say it.
TEST(HouseholdFile, DaysTheCalendarDoesNotHave) {
  struct Case {
    std::string from, to, path, words;
  };
  const Case cases[] = {
      {"\"2026-01-20\"", "\"2025-02-29\"", "loan.start",
       "2025-02-29 不存在：2025 年 2 月只有 28 天"},
      {"\"1992-03\"", "\"1992-13\"", "borrowers[1].birth", "1992-13 不存在：一年只有 12 个月"},
      {"\"1992-03\"", "\"1992-00\"", "borrowers[1].birth",
       "须为 YYYY-MM 形式的出生年月，如 \"1990-05\""},
      {"\"2026-01-20\"", "\"2026-1-20\"", "loan.start",
       "须为 YYYY-MM-DD 形式的日期，1990-01-01 至 2100-12-31"},
  };
  for (const Case& c : cases) {
    std::string text = HouseholdText("甲", kTwo);
    text.replace(text.find(c.from), c.from.size(), c.to);
    const auto read = ReadHouseholdFile(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    EXPECT_EQ(ToString(std::get<AffordError>(read).path), c.path);
    EXPECT_EQ(FileWording(std::get<AffordError>(read)), c.words);
  }
}

// Each rule has its words, and the words carry the values the rule names.
TEST(FileWording, EveryRuleIsWordedWithItsValues) {
  const plan::Date day = year{2026} / 1 / 20;
  const plan::Date other = year{2024} / 3 / 1;
  std::vector<std::string> seen;
  for (int r = 0; r <= static_cast<int>(Rule::kNoPassingPrice); ++r) {
    AffordError e{.rule = static_cast<Rule>(r),
                  .date = day,
                  .other_date = other,
                  .number = 7,
                  .limit = 321,
                  .text = "标记",
                  .kind = ValueKind::kYears,
                  .document = {.rule = plan::Rule::kNotJson, .line = 3, .column = 9}};
    const std::string words = FileWording(e);
    EXPECT_FALSE(words.empty()) << r;
    switch (e.rule) {
      case Rule::kUnreadable:
      case Rule::kFormat:
      case Rule::kUnknownKey:
      case Rule::kDuplicateKey:
      case Rule::kMissingKey:
      case Rule::kDuplicateTag:
      case Rule::kDuplicateCity:
      case Rule::kBonusRepeated:
      case Rule::kSetUnknown:
      case Rule::kNoSuchCity:
      case Rule::kBonusNotInRule:
        EXPECT_NE(words.find("标记"), std::string::npos) << r << words;
        break;
      case Rule::kBeforeFirstRule:
        EXPECT_EQ(words, "放款日 2026-01-20 早于 “标记” 的第一条规则（2024-03-01）");
        break;
      case Rule::kPastRetirement:  // a fixed maturity age when the rule gives one
        EXPECT_NE(words.find(" 321 岁"), std::string::npos) << words;
        e.limit = 0;
        EXPECT_NE(FileWording(e).find(" 7 年"), std::string::npos) << FileWording(e);
        break;
      case Rule::kTermOverLimit:
        EXPECT_EQ(words, "期限 7 个月超过上限 321 个月");
        break;
      case Rule::kNoProvidentRate:
      case Rule::kNoLpr:
        EXPECT_NE(words.find("2026-01-20"), std::string::npos) << words;
        break;
      case Rule::kValue:
      case Rule::kSetValue:
        EXPECT_NE(words.find("0 至 50 的整数（年）"), std::string::npos) << words;
        break;
      case Rule::kDocument:
        EXPECT_EQ(words, "第3行第9列：不是有效的 JSON");
        break;
      default:
        break;
    }
    seen.push_back(words);
  }
  // Rules that share words say the same thing of the same kind of value.
  EXPECT_EQ(FileWording({.rule = Rule::kLoanMonths}),
            FileWording({.rule = Rule::kValue, .kind = ValueKind::kMonths}));
}

// A user's layer may add a city alone: the national block below stays. A table used alone must
// give it, and the message names the field once.
TEST(QuotaLayers, UpperLayerMayLeaveTheNationalBlockOut) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gjj_quota_layers_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "base.json") << kTable;
  std::ofstream(dir / "user.json") << R"({"format": "gjj-quota", "version": 1, "cities": [
    {"name": "丁", "rules": [{"effective": "2024-01-01", "unit": "5000", "sources": []}]}]})";
  const DataLayer base{dir / "base.json", false, LayerKind::kShipped};
  const DataLayer user{dir / "user.json", true, LayerKind::kUser};
  auto read = ReadQuotaLayers({base, user});
  if (auto* e = std::get_if<QuotaLayerError>(&read)) ADD_FAILURE() << QuotaLayerErrorText(*e);
  const QuotaTable& table = std::get<QuotaLayers>(read).table;
  EXPECT_EQ(table.national.values.dti, (RatioValue{500'000, "0.50"}));
  ASSERT_NE(table.FindCity("丁"), nullptr);
  EXPECT_NE(table.FindCity("甲"), nullptr);

  auto alone = ReadQuotaLayers({{dir / "user.json", false, LayerKind::kGiven}});
  ASSERT_TRUE(std::holds_alternative<QuotaLayerError>(alone));
  const QuotaLayerError& error = std::get<QuotaLayerError>(alone);
  EXPECT_EQ(ToString(error.error.path), "national");
  EXPECT_EQ(QuotaLayerErrorText(error),
            "额度规则表 “" + (dir / "user.json").string() + "”：缺少键 “national”");
  std::filesystem::remove_all(dir);
}

TEST(ShippedTable, Reads) {
  auto read = ReadQuotaLayers({{GJJ_SHIPPED_QUOTA, false, LayerKind::kShipped}});
  if (auto* e = std::get_if<QuotaLayerError>(&read)) FAIL() << QuotaLayerErrorText(*e);
}

}  // namespace
}  // namespace gjj::afford

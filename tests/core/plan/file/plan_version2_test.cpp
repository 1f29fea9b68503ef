// Plan files of version 2: what each of its keys gives, what a version-1 file may not carry, the
// rules of its values and of conversions against the other fields, and writing it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlanFileSupport.h"
#include "gjj/planfile/PlanChecks.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::plan::testing {
namespace {

// A loan priced before 2020 and converted, a fixed part converted with a given spread, an LPR
// part with a fractional spread on a 6-month cycle, and settling in full.
const std::string kPlan2 = R"({ "format": "gjj-plan", "version": 2, "name": "转换",
  "start": "2019-09-20",
  "accrual": "bank",
  "parts": [
    { "kind": "commercial", "amount": "800000", "months": 240, "method": "installment",
      "rate": { "benchmark": "gt5", "factor": "0.85", "reprice": "january" } },
    { "kind": "commercial", "amount": "300000", "months": 360, "method": "installment",
      "rate": { "fixed": "4.9" } },
    { "kind": "commercial", "amount": "500000", "months": 300, "method": "principal",
      "rate": { "lpr": "5y", "spread_bp": -63.5, "reprice": "anniversary", "cycle_months": 6 } } ],
  "events": [
    { "date": "2020-03-01", "part": 0, "convert": { "lpr": "5y", "reprice": "january" } },
    { "date": "2020-06-01", "part": 1,
      "convert": { "lpr": "1y", "reprice": "anniversary", "cycle_months": 3, "spread_bp": 9.99 } },
    { "date": "2024-10-25", "part": 0, "spread_bp": -30 },
    { "date": "2025-01-01", "part": 0, "cycle_months": 3 },
    { "date": "2025-06-10", "part": 2, "prepay": "all", "strategy": "lower" } ] }
)";

// Every test reads against the same SmallTable, so rules that consult published rates see the same
// fixings. The result is either the whole plan or the single FieldError the reader stopped on.
std::variant<Plan, FieldError> Read(const std::string& text) {
  return ReadPlanFile(text, SmallTable());
}

TEST(PlanVersion2Test, ReadsEveryKeyOfVersion2) {
  const auto read = Read(kPlan2);
  ASSERT_TRUE(std::holds_alternative<Plan>(read)) << FileWording(std::get<FieldError>(read));
  const Plan& plan = std::get<Plan>(read);
  EXPECT_EQ(plan.accrual, Accrual::Bank);
  // The factor "0.85" is kept in hundredths, as 85.
  EXPECT_EQ(plan.parts[0].rate, RateModel{(BenchmarkRate{85, Reprice::January})});
  // A spread of -63.5 bp is kept in hundredths of a basis point: -63.5 × 100 = -6350. The cycle of
  // 6 months is carried as written.
  EXPECT_EQ(plan.parts[2].rate,
            RateModel{(LprRate{LprTenor::FiveYear, -6350, Reprice::Anniversary, 6})});
  ASSERT_EQ(plan.events.size(), 5u);
  // The first conversion gives no cycle_months, so it reads as 12. It gives no spread_bp, so the
  // spread stays empty (nullopt), which is not the same as a spread of 0.
  EXPECT_EQ(plan.events[0].action,
            EventAction{(Convert{LprTenor::FiveYear, Reprice::January, 12, std::nullopt})});
  EXPECT_EQ(plan.events[1].action,
            EventAction{(Convert{LprTenor::OneYear, Reprice::Anniversary, 3, 999})});
  // An event's spread of -30 bp becomes -3000, on the same hundredths scale as the parts' spreads.
  EXPECT_EQ(plan.events[2].action, EventAction{SpreadChange{-3000}});
  EXPECT_EQ(plan.events[3].action, EventAction{CycleChange{3}});
  // "prepay": "all" reads as an amount of 0 with the all flag set; the strategy "lower" is kept
  // beside it.
  EXPECT_EQ(plan.events[4].action, EventAction{(Prepay{0, Strategy::Lower, true})});
  // Version 2 without its keys: the defaults of version 1.
  const Plan plain = std::get<Plan>(Read(Edited(kPlanText, R"("version": 1)", R"("version": 2)")));
  // The two plans must compare equal even though one file says version 1 and the other version 2.
  // Whatever Plan's equality compares, it does not tell the two version numbers apart.
  EXPECT_EQ(plain, std::get<Plan>(Read(kPlanText)));
}

// spread_bp read from the number as written: decimals counted in the text, never via a double.
TEST(PlanVersion2Test, ReadsSpreadsFromTheirText) {
  // Each accepted text is paired with its value in hundredths of a basis point. For example,
  // "1000.00" gives 100000, and "-0.0" gives 0.
  const struct {
    const char* text;
    std::int64_t e4;
  } accepted[] = {{"9.99", 999}, {"-63.5", -6350},    {"-0.5", -50},      {"0.01", 1},
                  {"-0.0", 0},   {"1000.00", 100000}, {"-1000", -100000}, {"0.29", 29},
                  {"4.35", 435}, {"-999.99", -99999}, {"7", 700}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    // "-63.5" occurs once in kPlan2, as the LPR part's spread, so only parts[2] is changed.
    const auto read = Read(Edited(kPlan2, "-63.5", c.text));
    ASSERT_TRUE(std::holds_alternative<Plan>(read)) << FileWording(std::get<FieldError>(read));
    EXPECT_EQ(std::get<LprRate>(std::get<Plan>(read).parts[2].rate).spread_e4, c.e4);
  }
  // These are refused: a third decimal even when it is zero, values past ±1000 bp, exponent forms,
  // a quoted string, null, and a value finer than 0.01 bp.
  for (const char* text : {"9.990", "-63.555", "1000.01", "-1000.5", "1e1", "6.35e1", "1E2",
                           "\"-63.5\"", "null", "0.001"}) {
    SCOPED_TRACE(text);
    const auto read = Read(Edited(kPlan2, "-63.5", text));
    const auto* error = std::get_if<FieldError>(&read);
    ASSERT_NE(error, nullptr);
    // The error names the exact key, not the enclosing rate object.
    EXPECT_EQ(ToString(error->path), "parts[2].rate.spread_bp");
    EXPECT_EQ(error->rule, Rule::kSpread);
  }
}

// One expected refusal. The name is used for SCOPED_TRACE, the text is a whole plan file, and
// field and rule are the path and rule the reader must report.
struct Rejection {
  const char* name;
  std::string text;
  std::string field;
  Rule rule;
};

// Each case must fail to read. The single error the reader returns must sit at the given path
// under the given rule.
void ExpectRejections(const std::vector<Rejection>& cases) {
  for (const Rejection& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Read(c.text);
    const auto* error = std::get_if<FieldError>(&result);
    // A failing ASSERT returns from ExpectRejections itself, so the cases after it in the list are
    // not run.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(ToString(error->path), c.field) << FileWording(*error);
    EXPECT_EQ(error->rule, c.rule) << FileWording(*error);
  }
}

// Each key or value of version 2 in a version-1 file, whatever its value, at its own path.
TEST(PlanVersion2Test, AVersion1FileCarriesNothingOfVersion2) {
  // kPlanText is the version-1 fixture. Every edit below puts one version-2 construct into it and
  // leaves the version at 1.
  const std::string& p = kPlanText;
  // This is the text that closes the events array of kPlanText. Splicing in front of it makes the
  // added event events[3].
  const std::string events_end = R"("spread_bp": -60 } ])";
  const auto with_event = [&](const std::string& event) {
    return Edited(p, events_end, R"("spread_bp": -60 }, )" + event + " ]");
  };
  // Each case is refused as kNeedsVersion2, even where the value would also be wrong in version 2
  // (accrual 5, convert 1). The version check is made before the value's own rule. A plain integer
  // spread is version-1 syntax, so -1001 is judged by the spread range instead.
  ExpectRejections({
      {"accrual_default", Edited(p, R"("start")", R"("accrual": "monthly", "start")"), "accrual",
       Rule::kNeedsVersion2},
      {"accrual_bad_value", Edited(p, R"("start")", R"("accrual": 5, "start")"), "accrual",
       Rule::kNeedsVersion2},
      {"cycle_default",
       Edited(p, R"("reprice": "january")", R"("reprice": "january", "cycle_months": 12)"),
       "parts[1].rate.cycle_months", Rule::kNeedsVersion2},
      {"benchmark_model",
       Edited(p, R"({ "provident": "first" })",
              R"({ "benchmark": "gt5", "factor": "1", "reprice": "january" })"),
       "parts[0].rate.benchmark", Rule::kNeedsVersion2},
      {"spread_with_point", Edited(p, "-30", "-30.0"), "parts[1].rate.spread_bp",
       Rule::kNeedsVersion2},
      {"event_spread_with_point", Edited(p, "-60", "-60.25"), "events[2].spread_bp",
       Rule::kNeedsVersion2},
      {"prepay_all", Edited(p, R"("200000")", R"("all")"), "events[0].prepay",
       Rule::kNeedsVersion2},
      {"convert",
       with_event(
           R"({ "date": "2025-01-01", "part": 2, "convert": { "lpr": "5y", "reprice": "january", "spread_bp": 9.5 } })"),
       "events[3].convert", Rule::kNeedsVersion2},
      {"convert_not_an_object", with_event(R"({ "date": "2025-01-01", "part": 2, "convert": 1 })"),
       "events[3].convert", Rule::kNeedsVersion2},
      {"cycle_event", with_event(R"({ "date": "2025-01-01", "part": 1, "cycle_months": 6 })"),
       "events[3].cycle_months", Rule::kNeedsVersion2},
      // The integers of version 1 stay as they were.
      {"spread_integer_out_of_range", Edited(p, "-30", "-1001"), "parts[1].rate.spread_bp",
       Rule::kSpread},
  });
  // "-30.0" is the integer -30 written with a point. That point alone makes it a version-2 form,
  // and the message asks the user to set version to 2.
  const auto read = Read(Edited(p, "-30", "-30.0"));
  EXPECT_EQ(FileWording(std::get<FieldError>(read)),
            "带小数点的加点（spread_bp）须写在版本 2 的文件中：请把版本（version）改为 2");
}

TEST(PlanVersion2Test, RejectsEachBadValueOfVersion2) {
  const std::string& p = kPlan2;
  // This is the exact text of part 0's rate object in kPlan2. The benchmark cases replace it whole
  // to add a key.
  const std::string bench = R"({ "benchmark": "gt5", "factor": "0.85", "reprice": "january" })";
  // This is the convert object of events[0], which converts part 0 on 2020-03-01.
  const std::string convert0 = R"("convert": { "lpr": "5y", "reprice": "january" })";
  // This is the last event of kPlan2. with_event appends after it, so an added event is always
  // events[5].
  const std::string last_event =
      R"({ "date": "2025-06-10", "part": 2, "prepay": "all", "strategy": "lower" })";
  const auto with_event = [&](const std::string& event) {
    return Edited(p, last_event, last_event + ", " + event);
  };
  // The edges shown here are: a factor needs a quoted value with at most two decimals and at least
  // 0.01, and 3.01 is over the limit. cycle_months 4 and 1 are refused where 3, 6 and 12 are read.
  // A benchmark part of 60 months is refused. A conversion takes at most one action key.
  ExpectRejections({
      {"accrual_other", Edited(p, R"("bank")", R"("daily")"), "accrual", Rule::kAccrual},
      {"cycle_4", Edited(p, R"("cycle_months": 6)", R"("cycle_months": 4)"),
       "parts[2].rate.cycle_months", Rule::kCycleMonths},
      {"cycle_text", Edited(p, R"("cycle_months": 6)", R"("cycle_months": "6")"),
       "parts[2].rate.cycle_months", Rule::kCycleMonths},
      {"cycle_float", Edited(p, R"("cycle_months": 6)", R"("cycle_months": 6.0)"),
       "parts[2].rate.cycle_months", Rule::kCycleMonths},
      {"benchmark_other", Edited(p, R"("gt5")", R"("le5")"), "parts[0].rate.benchmark",
       Rule::kBenchmark},
      {"factor_three_decimals", Edited(p, R"("0.85")", R"("0.855")"), "parts[0].rate.factor",
       Rule::kFactor},
      {"factor_zero", Edited(p, R"("0.85")", R"("0.00")"), "parts[0].rate.factor", Rule::kFactor},
      {"factor_over_3", Edited(p, R"("0.85")", R"("3.01")"), "parts[0].rate.factor", Rule::kFactor},
      {"factor_number", Edited(p, R"("0.85")", "0.85"), "parts[0].rate.factor", Rule::kFactor},
      {"factor_missing", Edited(p, R"("factor": "0.85", )", ""), "parts[0].rate.factor",
       Rule::kMissingKey},
      {"cycle_in_benchmark",
       Edited(
           p, bench,
           R"({ "benchmark": "gt5", "factor": "0.85", "reprice": "january", "cycle_months": 12 })"),
       "parts[0].rate.cycle_months", Rule::kUnknownKey},
      {"spread_in_benchmark",
       Edited(p, bench,
              R"({ "benchmark": "gt5", "factor": "0.85", "reprice": "january", "spread_bp": 0 })"),
       "parts[0].rate.spread_bp", Rule::kUnknownKey},
      {"benchmark_60_months", Edited(p, R"("months": 240)", R"("months": 60)"), "parts[0].rate",
       Rule::kBenchmarkTerm},
      {"benchmark_before_its_table",
       Edited(Edited(p, "2019-09-20", "2015-06-27"), R"("lpr": "5y", "spread_bp")",
              R"("fixed": "5", "x": 0, "spread_bp")"),
       "parts[0].rate", Rule::kNoPublishedRate},
      {"convert_not_object", Edited(p, convert0, R"("convert": "5y")"), "events[0].convert",
       Rule::kConvertObject},
      {"convert_without_tenor", Edited(p, convert0, R"("convert": { "reprice": "january" })"),
       "events[0].convert.lpr", Rule::kMissingKey},
      {"convert_unknown_key",
       Edited(p, convert0, R"("convert": { "lpr": "5y", "reprice": "january", "factor": "1" })"),
       "events[0].convert.factor", Rule::kUnknownKey},
      {"convert_bad_cycle",
       Edited(p, R"("cycle_months": 3, "spread_bp": 9.99)",
              R"("cycle_months": 1, "spread_bp": 9.99)"),
       "events[1].convert.cycle_months", Rule::kCycleMonths},
      {"convert_bad_spread", Edited(p, "9.99", "9.990"), "events[1].convert.spread_bp",
       Rule::kSpread},
      {"convert_and_cycle", Edited(p, convert0, convert0 + R"(, "cycle_months": 6)"), "events[0]",
       Rule::kAction},
      // Nothing happens to a loan before it is paid out, whatever the event.
      {"convert_before_start", Edited(p, "2020-03-01", "2019-09-19"), "events[0].date",
       Rule::kEventBeforeStart},
      {"settle_before_start", Edited(p, "2025-06-10", "1990-01-01"), "events[4].date",
       Rule::kEventBeforeStart},
      {"spread_before_start", Edited(p, "2024-10-25", "2019-09-19"), "events[2].date",
       Rule::kEventBeforeStart},
      {"convert_of_lpr_part", Edited(p, R"("part": 0, "convert")", R"("part": 2, "convert")"),
       "events[0].convert", Rule::kConvertNonConvertible},
      {"second_convert",
       with_event(
           R"({ "date": "2021-01-01", "part": 0, "convert": { "lpr": "1y", "reprice": "january" } })"),
       "events[5].convert", Rule::kSecondConvert},
      // The conversion is the earliest by date, wherever it stands in the file.
      {"earlier_convert_later_in_file",
       with_event(
           R"({ "date": "2020-01-01", "part": 0, "convert": { "lpr": "1y", "reprice": "january" } })"),
       "events[0].convert", Rule::kSecondConvert},
      {"rate_event_on_conversion_day",
       with_event(R"({ "date": "2020-06-01", "part": 1, "rate": "4.5" })"), "events[5].rate",
       Rule::kRateAfterConvert},
      {"spread_event_before_conversion",
       with_event(R"({ "date": "2020-02-29", "part": 0, "spread_bp": 5 })"), "events[5].spread_bp",
       Rule::kSpreadBeforeConvert},
      {"cycle_event_before_conversion",
       with_event(R"({ "date": "2020-05-31", "part": 1, "cycle_months": 6 })"),
       "events[5].cycle_months", Rule::kCycleOnNonLpr},
      {"prepay_all_without_strategy",
       Edited(p, R"("prepay": "all", "strategy": "lower")", R"("prepay": "all")"),
       "events[4].strategy", Rule::kMissingKey},
      {"prepay_all_strategy_checked",
       Edited(p, R"("prepay": "all", "strategy": "lower")", R"("prepay": "all", "strategy": "x")"),
       "events[4].strategy", Rule::kStrategy},
      {"prepay_all_capitals", Edited(p, R"("all")", R"("ALL")"), "events[4].prepay", Rule::kPrepay},
  });
}

// Each plan here sits on a boundary that the refusals above approach from the other side, and each
// must read with no error.
TEST(PlanVersion2Test, AcceptsValuesAtTheEdgesOfVersion2) {
  const std::string& p = kPlan2;
  const std::string last_event =
      R"({ "date": "2025-06-10", "part": 2, "prepay": "all", "strategy": "lower" })";
  const auto with_event = [&](const std::string& event) {
    return Edited(p, last_event, last_event + ", " + event);
  };
  // 2019-09-20 plus 61 months is 2024-10-20, the last due date of part 0. Its spread and cycle
  // events are moved onto that day, and 61 months is the shortest term accepted where 60 is
  // refused.
  for (const std::string& text : {
           // Its last due date is 2024-10-20: the later events go.
           Edited(
               Edited(Edited(p, R"("months": 240)", R"("months": 61)"), "2024-10-25", "2024-10-20"),
               "2025-01-01", "2024-10-20"),
           Edited(p, R"("0.85")", R"("3.00")"),
           Edited(p, R"("0.85")", R"("0.01")"),
           Edited(p, R"("0.85")", R"("1.1")"),
           Edited(p, R"("bank")", R"("monthly")"),
           Edited(p, "2020-03-01", "2019-09-20"),  // on the start
           Edited(p, "2025-06-10", "2019-09-20"),  // settled the day it was paid out
           with_event(R"({ "date": "2020-05-31", "part": 1, "rate": "4.5" })"),
           with_event(R"({ "date": "2020-06-01", "part": 1, "spread_bp": -0.01 })"),
           with_event(R"({ "date": "2020-06-01", "part": 1, "cycle_months": 12 })"),
       }) {
    // The last three plans append an event after the settlement. There is a fixed rate change on
    // part 1 the day before it converts, then a spread and a cycle on its conversion day, which
    // count as after the conversion.
    const auto read = Read(text);
    const auto* error = std::get_if<FieldError>(&read);
    // The streamed message is evaluated only when the expectation fails, that is when error is
    // non-null, so the dereference there has a value.
    EXPECT_EQ(error, nullptr) << ToString(error->path) << ": " << FileWording(*error);
  }
}

// Each call parses kPlan2 afresh, so every case edits its own copy. std::get throws if kPlan2 ever
// stops reading.
Plan ConvertedPlan() {
  return std::get<Plan>(Read(kPlan2));
}

// The checks of plans built in a program find what the reader finds, at the same paths.
TEST(PlanVersion2Test, ChecksOfPlansBuiltInAProgram) {
  // CheckPlanFields judges each field by itself. CrossCheckPlan judges fields against each other
  // and against the rate table. The fixture must pass both.
  EXPECT_TRUE(CheckPlanFields(ConvertedPlan()).empty());
  EXPECT_TRUE(CrossCheckPlan(ConvertedPlan(), SmallTable()).empty());
  struct Case {
    const char* name;
    void (*edit)(Plan&);
    std::string field;
    Rule rule;
  };
  // Each edit sets one field one step past its range: -100001 is just under -1000 bp, 301 is just
  // over a factor of 3.00, and 5, 0 and 24 are cycles not taken. A prepay of 0 without the all
  // flag is also refused.
  const Case field_cases[] = {
      {"lpr_cycle", [](Plan& p) { std::get<LprRate>(p.parts[2].rate).cycle_months = 5; },
       "parts[2].rate.cycle_months", Rule::kCycleMonths},
      {"lpr_spread", [](Plan& p) { std::get<LprRate>(p.parts[2].rate).spread_e4 = -100001; },
       "parts[2].rate.spread_bp", Rule::kSpread},
      {"factor", [](Plan& p) { std::get<BenchmarkRate>(p.parts[0].rate).factor_e2 = 301; },
       "parts[0].rate.factor", Rule::kFactor},
      {"convert_cycle", [](Plan& p) { std::get<Convert>(p.events[1].action).cycle_months = 0; },
       "events[1].convert.cycle_months", Rule::kCycleMonths},
      {"convert_spread", [](Plan& p) { std::get<Convert>(p.events[1].action).spread_e4 = 100001; },
       "events[1].convert.spread_bp", Rule::kSpread},
      {"cycle_event", [](Plan& p) { p.events[3].action = CycleChange{24}; },
       "events[3].cycle_months", Rule::kCycleMonths},
      {"prepay_zero_not_all", [](Plan& p) { std::get<Prepay>(p.events[4].action).all = false; },
       "events[4].prepay", Rule::kPrepay},
  };
  for (const Case& c : field_cases) {
    SCOPED_TRACE(c.name);
    Plan plan = ConvertedPlan();
    c.edit(plan);
    const auto errors = CheckPlanFields(plan);
    // Exactly one error proves that the edit disturbs no other field and that the check reports
    // one error per bad field.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(ToString(errors[0].path), c.field);
    EXPECT_EQ(errors[0].rule, c.rule);
  }
  // These plans are valid field by field, and only the relations between fields or with the table
  // break. The assertion in the loop below holds that apart.
  const Case cross_cases[] = {
      {"convert_before_start", [](Plan& p) { p.events[0].date = D(2019, 9, 19); }, "events[0].date",
       Rule::kEventBeforeStart},
      {"prepay_before_start", [](Plan& p) { p.events[4].date = D(1990, 1, 1); }, "events[4].date",
       Rule::kEventBeforeStart},
      {"convert_of_provident",
       [](Plan& p) {
         // A provident part cannot convert, so the 2020-03-01 conversion of part 0 becomes the
         // fault.
         p.parts[0].rate = ProvidentRate{};
         // The -30 bp spread event is moved onto the LPR part, so it does not add a second error
         // on the provident part.
         p.events[2].part = 2;
       },
       "events[0].convert", Rule::kConvertNonConvertible},
      {"second_convert", [](Plan& p) { p.events[1].part = 0; }, "events[1].convert",
       Rule::kSecondConvert},
      {"rate_after_convert",
       [](Plan& p) {
         // This is a fixed rate change on part 1 in 2030, long after its 2020-06-01 conversion to
         // LPR.
         p.events.push_back({D(2030, 1, 1), 1, RateChange{}});
       },
       "events[5].rate", Rule::kRateAfterConvert},
      {"spread_without_convert",
       [](Plan& p) {
         // Part 0's conversion becomes a rate change on part 1, dated before part 1 converts. Part
         // 0 therefore stays a benchmark part for its whole term.
         p.events[0].action = RateChange{};
         p.events[0].part = 1;
         // The other events that used part 0 are pointed at the LPR part, leaving the 2024 spread
         // event as the only one on a part without LPR.
         p.events[1].part = 2;
         p.events[1].action = SpreadChange{};
         p.events[3].part = 2;
       },
       "events[2].spread_bp", Rule::kSpreadOnNonLpr},
      {"benchmark_term",
       [](Plan& p) {
         // A 60-month term is too short for the gt5 benchmark, as the reader's refusal of the same
         // term shows.
         p.parts[0].months = 60;
         // Only the two conversions are kept. The events dated after the shortened term are
         // dropped.
         p.events.resize(2);
       },
       "parts[0].rate", Rule::kBenchmarkTerm},
      {"cycle_on_fixed",
       [](Plan& p) {
         // On 2020-01-01 part 1 is still at its fixed 4.9 %, because it converts only on
         // 2020-06-01, so a cycle change has no LPR to act on.
         p.events[3].part = 1;
         p.events[3].date = D(2020, 1, 1);
       },
       "events[3].cycle_months", Rule::kCycleOnNonLpr},
  };
  for (const Case& c : cross_cases) {
    SCOPED_TRACE(c.name);
    Plan plan = ConvertedPlan();
    c.edit(plan);
    // The check asserts that the edit broke no single field, so the error found is a cross-field
    // one.
    ASSERT_TRUE(CheckPlanFields(plan).empty());
    const auto errors = CrossCheckPlan(plan, SmallTable());
    ASSERT_EQ(errors.size(), 1u) << ToString(errors.at(0).path);
    EXPECT_EQ(ToString(errors[0].path), c.field);
    EXPECT_EQ(errors[0].rule, c.rule);
  }
}

// One event judged in its plan, added or in place of one, as the plan with it would judge it: the
// rules that hang on the part's conversion see the other events. Part 0 (benchmark) converts on
// 2020-03-01, part 1 (fixed, 4.9 %) on 2020-06-01 with 9.99 bp, part 2 is LPR at -63.5 bp.
TEST(PlanVersion2Test, AnEventIsCheckedInItsPlan) {
  // replacing gives the index of the event the new one takes the place of. Without it the event is
  // appended and its path is events[5]. An empty field means CheckEvent must find nothing.
  struct Case {
    const char* name;
    Event event;
    std::optional<std::size_t> replacing;
    std::string field;  // "" when the plan takes it
    Rule rule;
  };
  // A value-initialized Convert is enough here, because only the existence and date of a
  // conversion are at stake.
  const Convert convert{};
  // "the_conversion_moved" puts part 1's conversion on 2020-07-01 in place of the old one, so it
  // is not a second one. "own_value_first" is both before the start and out of range, and its own
  // error is the one expected.
  const Case cases[] = {
      {"spread_after_the_conversion", {D(2021, 1, 1), 1, SpreadChange{-100}}, {}, "", {}},
      {"cycle_after_the_conversion", {D(2021, 1, 1), 1, CycleChange{6}}, {}, "", {}},
      {"rate_before_the_conversion", {D(2020, 5, 31), 1, RateChange{Rate{45000}}}, {}, "", {}},
      {"rate_after_the_conversion",
       {D(2021, 1, 1), 1, RateChange{Rate{45000}}},
       {},
       "events[5].rate",
       Rule::kRateAfterConvert},
      {"spread_before_the_conversion",
       {D(2020, 5, 31), 1, SpreadChange{-100}},
       {},
       "events[5].spread_bp",
       Rule::kSpreadBeforeConvert},
      {"a_second_conversion",
       {D(2021, 1, 1), 1, convert},
       {},
       "events[5].convert",
       Rule::kSecondConvert},
      {"the_conversion_moved", {D(2020, 7, 1), 1, convert}, 1, "", {}},
      {"the_spread_event_edited", {D(2024, 10, 25), 0, SpreadChange{-50}}, 2, "", {}},
      {"edited_before_the_conversion",
       {D(2020, 2, 1), 0, SpreadChange{-50}},
       2,
       "events[2].spread_bp",
       Rule::kSpreadBeforeConvert},
      {"before_the_start",
       {D(2019, 9, 19), 2, Prepay{0, Strategy::Lower, true}},
       {},
       "events[5].date",
       Rule::kEventBeforeStart},
      {"own_value_first",
       {D(2019, 9, 19), 2, SpreadChange{100001}},
       {},
       "events[5].spread_bp",
       Rule::kSpread},
      {"settled_on_the_start", {D(2019, 9, 20), 2, Prepay{0, Strategy::Lower, true}}, 4, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EventCheck check = CheckEvent(ConvertedPlan(), c.event, c.replacing, SmallTable());
    // own holds what is wrong with the event by itself, and fit holds what clashes with the plan.
    // Own errors are looked at first, so a fit error is expected only for an event that is valid
    // alone.
    const std::vector<FieldError>& found = check.own.empty() ? check.fit : check.own;
    if (c.field.empty()) {
      EXPECT_TRUE(found.empty()) << ToString(found.at(0).path);
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ToString(found[0].path), c.field);
    EXPECT_EQ(found[0].rule, c.rule);
  }
  // What is wrong elsewhere in the plan is not the event's.
  Plan broken = ConvertedPlan();
  // Part 1's term is set to 0 and part 0's conversion is put before the start. Both are faults of
  // the plan, not of the event checked next.
  broken.parts[1].months = 0;
  broken.events[0].date = D(2019, 1, 1);
  const EventCheck check = CheckEvent(broken, {D(2021, 1, 1), 1, SpreadChange{}}, {}, SmallTable());
  EXPECT_TRUE(check.own.empty());
  EXPECT_TRUE(check.fit.empty());
}

// + 利率变化 offers what the checks take on that day: part 1 a new rate until its conversion and
// a new spread (its conversion's) after it; the LPR part a new spread; a provident part nothing.
TEST(PlanVersion2Test, TheRateChangeThatFitsAPart) {
  Plan plan = ConvertedPlan();
  // Before its conversion part 1 is fixed, so the suggestion is a rate change carrying its current
  // 4.9 %, kept as 49000.
  EXPECT_EQ(RateChangeFor(plan, 1, D(2020, 5, 1)), EventAction{RateChange{Rate{49000}}});
  // After 2020-06-01 part 1 is LPR, and the suggestion carries its conversion's 9.99 bp, that is
  // 999.
  EXPECT_EQ(RateChangeFor(plan, 1, D(2025, 1, 1)), EventAction{SpreadChange{999}});
  EXPECT_EQ(RateChangeFor(plan, 2, D(2025, 1, 1)), EventAction{SpreadChange{-6350}});
  // Part 0's conversion gave no spread, so the suggestion is 0. The -30 bp event of 2024-10-25
  // does not feed into it.
  EXPECT_EQ(RateChangeFor(plan, 0, D(2025, 1, 1)), EventAction{SpreadChange{0}});
  // Suggested before the start or after the part's end: judged by the part alone.
  EXPECT_EQ(RateChangeFor(plan, 2, D(2010, 1, 1)), EventAction{SpreadChange{-6350}});
  EXPECT_EQ(RateChangeFor(plan, 2, D(2100, 1, 1)), EventAction{SpreadChange{-6350}});
  plan.parts[2].rate = ProvidentRate{};
  // A provident part offers no rate change at all. Part 3 does not exist in a plan of three parts,
  // and it gets the same nullopt.
  EXPECT_EQ(RateChangeFor(plan, 2, D(2025, 1, 1)), std::nullopt);
  EXPECT_EQ(RateChangeFor(plan, 3, D(2025, 1, 1)), std::nullopt);
}

// The reference LPR of a conversion in 2020 is the fixing in force on 2019-12-20, else the one in
// force on the conversion's date; without it the conversion is refused at its convert.
TEST(PlanVersion2Test, AConversionNeedsItsReferenceLpr) {
  RateTable table = SmallTable();
  // The 1-year LPR series is left with one fixing, dated the day after 2019-12-20. Part 1's 2020
  // conversion to 1-year LPR then has no reference rate, while part 0's 5-year conversion still
  // finds its own.
  table.series[static_cast<std::size_t>(Series::Lpr1y)] = {{D(2019, 12, 21), Rate{41500}}};
  Plan plan = ConvertedPlan();
  auto errors = CrossCheckPlan(plan, table);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(ToString(errors[0].path), "events[1].convert");
  EXPECT_EQ(FileWording(errors[0]),
            "利率表在 2019-12-20 还没有公布的利率：1 年期 LPR，无法确定转换的参考利率");
  // In 2021 the conversion takes the fixing in force on its own date, and the 2019-12-21 fixing
  // is.
  plan.events[1].date = D(2021, 6, 1);  // after 2020: the LPR in force on the day
  EXPECT_TRUE(CrossCheckPlan(plan, table).empty());
  // Both ends of 2020 map to 2019-12-20. A day in 2019 keeps its own date.
  EXPECT_EQ(rules::ConvertReferenceDay(D(2020, 12, 31)), D(2019, 12, 20));
  EXPECT_EQ(rules::ConvertReferenceDay(D(2020, 1, 1)), D(2019, 12, 20));
  EXPECT_EQ(rules::ConvertReferenceDay(D(2019, 12, 31)), D(2019, 12, 31));
}

// The writer puts each version-2 construct in the file, in version 2, and reads it back equal;
// a plan using none of them is written as version 1.
TEST(PlanVersion2Test, EveryConstructRoundTripsAndPicksTheVersion) {
  // written is a snippet that must appear verbatim in the output, spacing included. version is the
  // version the writer must choose for that plan.
  struct Row {
    const char* written;
    int version;
    void (*edit)(Plan&);
  } rows[] = {
      {R"("accrual": "bank")", 2, [](Plan& p) { p.accrual = Accrual::Bank; }},
      {R"("spread_bp": -63.5,)", 2,
       [](Plan& p) {
         // -63.5 bp needs a decimal point, so the plan is written as version 2. -45 bp below is a
         // whole number and stays in version 1.
         p.parts[0].rate = LprRate{LprTenor::FiveYear, -6350, Reprice::January};
       }},
      {R"("spread_bp": 9.99,)", 2,
       [](Plan& p) {
         p.parts[0].rate = LprRate{LprTenor::FiveYear, 999, Reprice::January};
       }},
      {R"("spread_bp": -0.05,)", 2,
       [](Plan& p) {
         p.parts[0].rate = LprRate{LprTenor::FiveYear, -5, Reprice::January};
       }},
      {R"("spread_bp": -45,)", 1,
       [](Plan& p) {
         p.parts[0].rate = LprRate{LprTenor::FiveYear, -4500, Reprice::January};
       }},
      {R"("reprice": "january", "cycle_months": 3})", 2,
       [](Plan& p) {
         // A cycle of 3 is written out and makes version 2. A cycle of 12, two rows below, is left
         // out and the file stays version 1.
         p.parts[0].rate = LprRate{LprTenor::FiveYear, 0, Reprice::January, 3};
       }},
      {R"("spread_bp": 0, "reprice": "january"})", 1,
       [](Plan& p) {
         p.parts[0].rate = LprRate{LprTenor::FiveYear, 0, Reprice::January, 12};
       }},
      {R"("rate": {"benchmark": "gt5", "factor": "1.10", "reprice": "anniversary"})", 2,
       [](Plan& p) {
         p.parts[0].rate = BenchmarkRate{110, Reprice::Anniversary};
       }},
      {R"("convert": {"lpr": "5y", "reprice": "january"}})", 2,
       [](Plan& p) {
         p.events = {{D(2024, 6, 1), 0, Convert{LprTenor::FiveYear, Reprice::January, 12, {}}}};
       }},
      {R"("convert": {"lpr": "1y", "reprice": "anniversary", "cycle_months": 6, "spread_bp": -63.5}})",
       2,
       [](Plan& p) {
         p.events = {
             {D(2024, 6, 1), 0, Convert{LprTenor::OneYear, Reprice::Anniversary, 6, -6350}}};
       }},
      {R"("convert": {"lpr": "5y", "reprice": "january", "spread_bp": 0}})", 2,
       [](Plan& p) {
         // A conversion with a spread of 0 writes spread_bp: 0, which keeps it apart from a
         // conversion without a spread once read back.
         p.events = {{D(2024, 6, 1), 0, Convert{LprTenor::FiveYear, Reprice::January, 12, 0}}};
       }},
      {R"("cycle_months": 6})", 2,
       [](Plan& p) {
         // A cycle event needs an LPR part to act on, so part 0 is made LPR first.
         p.parts[0].rate = LprRate{};
         p.events = {{D(2024, 6, 1), 0, CycleChange{6}}};
       }},
      {R"("prepay": "all", "strategy": "lower"})", 2,
       [](Plan& p) {
         p.events = {{D(2024, 6, 1), 0, Prepay{0, Strategy::Lower, true}}};
       }},
      {R"("spread_bp": 12.5})", 2,
       [](Plan& p) {
         p.parts[0].rate = LprRate{};
         p.events = {{D(2024, 6, 1), 0, SpreadChange{1250}}};
       }},
      {R"("spread_bp": -60})", 1,
       [](Plan& p) {
         p.parts[0].rate = LprRate{};
         p.events = {{D(2024, 6, 1), 0, SpreadChange{-6000}}};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.written);
    Plan plan;
    plan.start = D(2024, 3, 15);
    // Each row starts from the same plain plan: one fixed commercial part and no events. Without
    // the edit, it uses nothing of version 2.
    plan.parts = {{PartKind::Commercial, 10'000'000, 120, Method::Installment, FixedRate{}}};
    row.edit(plan);
    const std::string text = WritePlanFile(plan);
    EXPECT_NE(text.find(row.written), std::string::npos) << text;
    EXPECT_NE(text.find("\"version\": " + std::to_string(row.version) + ","), std::string::npos)
        << text;
    const auto back = ReadPlanFile(text, SmallTable());
    ASSERT_TRUE(std::holds_alternative<Plan>(back)) << FileWording(std::get<FieldError>(back));
    // Reading the written text must give back the edited plan exactly, so nothing set by the edit
    // is lost or defaulted away.
    EXPECT_EQ(std::get<Plan>(back), plan);
  }
  // A whole plan of version 2, written in the documented order and read back equal.
  const Plan plan = ConvertedPlan();
  const std::string text = WritePlanFile(plan);
  // The header keys come in a fixed order: format, version, name, start, accrual, and then parts.
  EXPECT_EQ(text.substr(0, text.find("\"parts\"")),
            "{\n  \"format\": \"gjj-plan\",\n  \"version\": 2,\n  \"name\": \"转换\",\n"
            "  \"start\": \"2019-09-20\",\n  \"accrual\": \"bank\",\n  ");
  EXPECT_EQ(std::get<Plan>(ReadPlanFile(text, SmallTable())), plan);
}

// SpreadText and ParseSpreadE4 convert between hundredths of a basis point and text, and each is
// the inverse of the other here. Trailing zeros are dropped: 50 is "0.5", and 100000 is "1000".
TEST(PlanVersion2Test, SpreadTexts) {
  const struct {
    std::int64_t e4;
    const char* text;
  } cases[] = {
      {0, "0"},    {-4500, "-45"},   {-6350, "-63.5"},   {999, "9.99"},       {-5, "-0.05"},
      {50, "0.5"}, {100000, "1000"}, {-100000, "-1000"}, {-99999, "-999.99"}, {10, "0.1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(rules::SpreadText(c.e4), c.text);
    EXPECT_EQ(rules::ParseSpreadE4(c.text), c.e4) << c.text;
  }
}

}  // namespace
}  // namespace gjj::plan::testing

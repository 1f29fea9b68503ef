// The checks on plans built in a program (the planner window builds them from its widgets): the
// same rules and words as the file reader.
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

// GoodPlan matches, apart from its name, the plan read from kPlanText in plan_read_test. So a
// fault can be made both by a text edit and by a struct edit, and the two results compared.
// Amounts are in fen (60000000 is 600000 yuan). Rates are in units of 0.0001 percent (Rate{38500}
// is 3.85). Spreads use the same unit, so -3000 is -30 bp.
Plan GoodPlan() {
  Plan plan;
  plan.name = "组合贷款";
  plan.start = D(2024, 3, 15);
  plan.first_due = D(2024, 4, 15);
  plan.parts = {
      {PartKind::Provident, 60000000, 360, Method::Installment, ProvidentRate{Home::First}},
      {PartKind::Commercial, 140000000, 300, Method::Principal,
       LprRate{LprTenor::FiveYear, -3000, Reprice::January}},
      {PartKind::Commercial, 10000000, 60, Method::Installment, FixedRate{Rate{38500}}},
  };
  // The third event is dated before the first two. Because the plan passes both checks, this shows
  // the checks accept events in any date order.
  plan.events = {
      {D(2025, 6, 1), 1, Prepay{20000000, Strategy::Shorten}},
      {D(2026, 1, 1), 2, RateChange{Rate{36000}}},
      {D(2024, 10, 25), 1, SpreadChange{-6000}},
  };
  return plan;
}

// Keeps only each error's path, in order, so a test can compare which fields failed and in what
// sequence without matching the wording.
std::vector<std::string> Fields(const std::vector<FieldError>& errors) {
  std::vector<std::string> fields;
  for (const FieldError& e : errors) fields.push_back(ToString(e.path));
  return fields;
}

// Every other test edits this plan and expects only the errors its edit causes, so the unedited
// plan must pass both stages with no error at all.
TEST(PlanChecksTest, AGoodPlanPassesBoth) {
  EXPECT_TRUE(CheckPlanFields(GoodPlan()).empty());
  EXPECT_TRUE(CrossCheckPlan(GoodPlan(), SmallTable()).empty());
}

// Each field is broken at once, so CheckPlanFields must keep going after the first error. It
// reports plan fields first, then parts by index, then events by index. events[0] has both a bad
// date and a bad prepay and yields two errors, so one event can report several fields. Each value
// sits one step past a limit: spread 100001 is just over 1000 bp, the fixed rate 1000001 is just
// over 100 percent, and the amount is one fen over 10^13 fen.
TEST(PlanChecksTest, FieldChecksListEveryBrokenRuleInFieldOrder) {
  Plan plan = GoodPlan();
  plan.name = "\xff";
  plan.start = D(1989, 12, 31);
  plan.first_due = D(2101, 1, 1);
  plan.parts[0].amount = 0;
  plan.parts[0].months = 1201;
  plan.parts[1].rate = LprRate{LprTenor::OneYear, 100001, Reprice::Anniversary};
  plan.parts[2].amount = Fen{10'000'000'000'000} + 1;
  plan.parts[2].rate = FixedRate{Rate{1000001}};
  plan.events[0] = {D(2101, 1, 1), 1, Prepay{-1, Strategy::Lower}};
  plan.events[1].action = RateChange{Rate{-1}};
  plan.events[2].action = SpreadChange{-100001};
  EXPECT_EQ(Fields(CheckPlanFields(plan)),
            (std::vector<std::string>{
                "name", "start", "first_due", "parts[0].amount", "parts[0].months",
                "parts[1].rate.spread_bp", "parts[2].amount", "parts[2].rate.fixed",
                "events[0].date", "events[0].prepay", "events[1].rate", "events[2].spread_bp"}));
}

// Each repeated character is three bytes in UTF-8, yet 100 of them pass and the 101st character
// fails. So the limit counts characters, not bytes.
TEST(PlanChecksTest, ANameHoldsAtMost100Characters) {
  Plan plan = GoodPlan();
  plan.name = Repeated("房", 100);
  EXPECT_TRUE(CheckPlanFields(plan).empty());
  plan.name += "x";
  const std::vector<FieldError> errors = CheckPlanFields(plan);
  ASSERT_EQ(Fields(errors), std::vector<std::string>{"name"});
  EXPECT_EQ(FileWording(errors[0]), "名称（name）最多 100 个字符");
}

// Days the calendar lacks get a message that they do not exist, naming the month's length.
// 1989-12-31 is a real day, so it gets the range rule instead.
TEST(PlanChecksTest, ADayTheCalendarLacksIsSaidToBeMissing) {
  Plan plan = GoodPlan();
  plan.start = D(2023, 2, 29);
  plan.first_due = D(2100, 4, 31);
  plan.events[0].date = D(1989, 12, 31);
  const std::vector<FieldError> errors = CheckPlanFields(plan);
  // Asserting the count first stops the test before errors[1] or errors[2] is read when fewer
  // errors came back.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(FileWording(errors[0]), "放款日（start）2023-02-29 不存在：2023 年 2 月只有 28 天");
  EXPECT_EQ(FileWording(errors[1]),
            "首次还款日（first_due）2100-04-31 不存在：2100 年 4 月只有 30 天");
  // A real day out of range keeps the rule.
  EXPECT_EQ(FileWording(errors[2]),
            "事件日期（date）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\"");
}

// Every bound is inclusive: 1990-01-01 and 2100-12-31, 1 fen and 10^13 fen, 1 and 1200 months, a
// spread of ±100000 (±1000 bp), a fixed rate of 1000000 (100 percent), and a rate change to zero.
TEST(PlanChecksTest, FieldChecksAcceptTheLimits) {
  Plan plan = GoodPlan();
  plan.start = D(1990, 1, 1);
  plan.first_due = D(2100, 12, 31);
  plan.parts[0].amount = 1;
  plan.parts[0].months = 1;
  plan.parts[1].months = 1200;
  plan.parts[1].rate = LprRate{LprTenor::OneYear, -100000, Reprice::January};
  plan.parts[2].amount = Fen{10'000'000'000'000};
  plan.parts[2].rate = FixedRate{Rate{1000000}};
  plan.events[1].action = RateChange{Rate{0}};
  plan.events[2].action = SpreadChange{100000};
  EXPECT_TRUE(CheckPlanFields(plan).empty());
  // With no parts, the only error is at "parts", although events still name parts 1 and 2. So the
  // field stage does not check event part indices.
  plan.parts.clear();
  EXPECT_EQ(Fields(CheckPlanFields(plan)), std::vector<std::string>{"parts"});
  // The limit is 100 parts: a hundred copies pass, and the 101st yields the single "parts" error.
  plan.parts.assign(100, GoodPlan().parts[2]);
  EXPECT_TRUE(CheckPlanFields(plan).empty());
  plan.parts.push_back(GoodPlan().parts[2]);
  EXPECT_EQ(Fields(CheckPlanFields(plan)), std::vector<std::string>{"parts"});
}

// Each case makes one edit that passes the field stage (asserted first) and must break exactly one
// cross-field rule. The rule is identified by its path and the start of its message.
TEST(PlanChecksTest, CrossChecksOneRulePerCase) {
  struct Case {
    const char* name;
    void (*edit)(Plan&);
    std::string field;
    std::string message_start;
  };
  // For start 2024-03-15, first_due must fall after start and no later than 2024-05-15, two months
  // on. The message quotes that end date.
  const Case cases[] = {
      {"first_due_on_start", [](Plan& p) { p.first_due = p.start; }, "first_due",
       "首次还款日须晚于放款日，且不晚于放款日后两个月（2024-05-15）"},
      {"first_due_past_window", [](Plan& p) { p.first_due = D(2024, 5, 16); }, "first_due",
       "首次还款日须晚于放款日"},
      {"first_due_window_clamped",
       [](Plan& p) {
         // Two months after 2023-12-31 would be February 31, which does not exist. The window end
         // is clamped to 2024-02-29, and the message shows that clamped date.
         p.start = D(2023, 12, 31);
         p.first_due = D(2024, 3, 1);
       },
       "first_due", "首次还款日须晚于放款日，且不晚于放款日后两个月（2024-02-29）"},
      {"no_lpr_yet",
       [](Plan& p) {
         // The small table has no 5-year LPR by 2019-08-19. Dropping first_due and the events
         // keeps the rate as the only cross-field problem at that early start.
         p.start = D(2019, 8, 19);
         p.first_due.reset();
         p.events.clear();
       },
       "parts[1].rate", "利率表在放款日 2019-08-19 还没有公布的利率：5 年期 LPR"},
      {"no_one_year_lpr_yet",
       [](Plan& p) {
         p.start = D(2019, 8, 19);
         p.first_due.reset();
         p.events.clear();
         // The message names whichever LPR series is missing; here it is the 1-year one.
         p.parts[1].rate = LprRate{LprTenor::OneYear, 0, Reprice::January};
       },
       "parts[1].rate", "利率表在放款日 2019-08-19 还没有公布的利率：1 年期 LPR"},
      {"event_part_past_end", [](Plan& p) { p.events[0].part = 3; }, "events[0].part",
       "贷款序号（part）须为 0 至 2 的整数"},
      {"event_part_negative", [](Plan& p) { p.events[0].part = -1; }, "events[0].part", "贷款序号"},
      {"rate_event_on_lpr", [](Plan& p) { p.events[1].part = 1; }, "events[1].rate",
       "只有固定利率（fixed）的贷款能调整利率"},
      {"spread_event_on_provident", [](Plan& p) { p.events[2].part = 0; }, "events[2].spread_bp",
       "只有 LPR 利率的贷款能调整加点"},
      // Without first_due the due dates follow start: 2024-04-15 + 59 months.
      {"event_after_last_due",
       [](Plan& p) {
         // Without first_due, part 2's first due follows start to 2024-04-15. Its 60 installments
         // end 59 months later, on 2029-03-15, so 2029-03-16 is one day late.
         p.first_due.reset();
         p.events[1].date = D(2029, 3, 16);
       },
       "events[1].date", "事件日期不得晚于贷款3按原计划的最后还款日 2029-03-15"},
      {"event_after_last_due_month_end",
       [](Plan& p) {
         // The due day follows start's day 31. The second and last of the 2 installments lands on
         // 2024-03-31, after February's shorter month, so 2024-04-01 is past it.
         p.start = D(2024, 1, 31);
         p.first_due.reset();
         p.parts[2].months = 2;
         p.events[1].date = D(2024, 4, 1);
       },
       "events[1].date", "事件日期不得晚于贷款3按原计划的最后还款日 2024-03-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan = GoodPlan();
    c.edit(plan);
    // Asserting the field stage first keeps each case a pure cross-check, with CrossCheckPlan run
    // only on a plan that passes the first stage.
    ASSERT_TRUE(CheckPlanFields(plan).empty());
    const auto errors = CrossCheckPlan(plan, SmallTable());
    ASSERT_EQ(errors.size(), 1u) << ToString(errors.at(0).path);
    EXPECT_EQ(ToString(errors[0].path), c.field);
    EXPECT_TRUE(FileWording(errors[0]).starts_with(c.message_start)) << FileWording(errors[0]);
  }
}

// The provident-fund bracket follows the part's months: up to 60 is "up to 5 years".
TEST(PlanChecksTest, ProvidentRateIsLookedUpInTheBracketOfTheTerm) {
  // Clearing the second-home "5 years or less" series breaks only that bracket. At 61 months the
  // lookup uses the longer bracket and succeeds; at 60 it hits the empty series and fails.
  RateTable table = SmallTable();
  table.series[static_cast<std::size_t>(Series::ProvidentSecondLe5)].clear();
  Plan plan = GoodPlan();
  plan.parts[0].rate = ProvidentRate{Home::Second};
  plan.parts[0].months = 61;
  EXPECT_TRUE(CrossCheckPlan(plan, table).empty());
  plan.parts[0].months = 60;
  const auto errors = CrossCheckPlan(plan, table);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(ToString(errors[0].path), "parts[0].rate");
  EXPECT_EQ(FileWording(errors[0]),
            "利率表在放款日 2024-03-15 还没有公布的利率：二套公积金贷款利率（5 年及以下）");
}

// With start 2019-08-01 the first_due window ends 2019-10-01, so 2019-12-01 fails, and the table
// has no 5-year LPR yet. events[0] names part 5 and reports nothing more. events[1] changes the
// rate of the provident part. events[2] is both past part 2's last due date and a spread change on
// a fixed part, so it gives two errors: date first, then spread_bp.
TEST(PlanChecksTest, CrossChecksListEveryProblemInFieldOrder) {
  Plan plan = GoodPlan();
  plan.start = D(2019, 8, 1);
  plan.first_due = D(2019, 12, 1);
  plan.parts[0].rate = ProvidentRate{Home::Second};
  plan.events = {{D(2030, 1, 1), 5, Prepay{100, Strategy::Lower}},
                 {D(2030, 1, 1), 0, RateChange{Rate{30000}}},
                 {D(2090, 1, 1), 2, SpreadChange{500}}};
  EXPECT_EQ(Fields(CrossCheckPlan(plan, SmallTable())),
            (std::vector<std::string>{"first_due", "parts[1].rate", "events[0].part",
                                      "events[1].rate", "events[2].date", "events[2].spread_bp"}));
}

// A fault found by the reader and by the checks has one field and one message.
TEST(PlanChecksTest, ReaderAndChecksUseTheSameWords) {
  // Each case makes one fault twice: by editing kPlanText and by the matching edit of GoodPlan.
  // The path and the full wording must then be identical.
  struct Case {
    const char* name;
    std::string from, to;
    void (*edit)(Plan&);
  };
  // The struct edits use internal units: "101" percent is Rate 1010000, and "1001" bp is spread_e4
  // 100100.
  const Case cases[] = {
      {"amount", R"("amount": "600000")", R"("amount": "0")",
       [](Plan& p) { p.parts[0].amount = 0; }},
      {"months", "360", "1201", [](Plan& p) { p.parts[0].months = 1201; }},
      {"fixed", R"("fixed": "3.85")", R"("fixed": "101")",
       [](Plan& p) { p.parts[2].rate = FixedRate{Rate{1010000}}; }},
      {"spread", "-30", "1001",
       [](Plan& p) { std::get<LprRate>(p.parts[1].rate).spread_e4 = 100100; }},
      {"start", "2024-03-15", "1989-03-15", [](Plan& p) { p.start = D(1989, 3, 15); }},
      {"prepay", R"("200000")", R"("0")",
       [](Plan& p) { std::get<Prepay>(p.events[0].action).amount = 0; }},
      {"first_due", "2024-04-15", "2024-06-15", [](Plan& p) { p.first_due = D(2024, 6, 15); }},
      {"event_part", R"("part": 2, "rate")", R"("part": 7, "rate")",
       [](Plan& p) { p.events[1].part = 7; }},
      {"rate_on_lpr", R"("part": 2, "rate")", R"("part": 1, "rate")",
       [](Plan& p) { p.events[1].part = 1; }},
      {"event_date", "2026-01-01", "2029-03-16",
       [](Plan& p) { p.events[1].date = D(2029, 3, 16); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadPlanFile(Edited(kPlanText, c.from, c.to), SmallTable());
    ASSERT_TRUE(std::holds_alternative<FieldError>(read));
    Plan plan = GoodPlan();
    c.edit(plan);
    // This follows the reader's stages: cross checks run only when no field fails. The single
    // error compared is therefore the one the reader stops at.
    auto checked = CheckPlanFields(plan);
    if (checked.empty()) checked = CrossCheckPlan(plan, SmallTable());
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(std::get<FieldError>(read).path, checked[0].path);
    EXPECT_EQ(FileWording(std::get<FieldError>(read)), FileWording(checked[0]));
  }
}

}  // namespace
}  // namespace gjj::plan::testing

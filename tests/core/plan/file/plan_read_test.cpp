// Reading plan files: what a good file gives, and for each kind of bad input the field and the
// message of the first problem met reading the file top to bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlanFileSupport.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::plan::testing {
namespace {

// The smallest plan: one fixed-rate part, nothing optional.
const std::string kMinimal =
    R"({"format":"gjj-plan","version":1,"start":"2024-03-15","parts":[{"kind":"commercial",)"
    R"("amount":"1000","months":12,"method":"installment","rate":{"fixed":"3"}}]})";

// A plan of `count` one-year fixed-rate parts; part `bad` (if any) has an amount of 0.
std::string ManyParts(std::size_t count, std::size_t bad = SIZE_MAX) {
  // A comma goes before every part but the first. The default bad of SIZE_MAX can never equal k,
  // because k stays below count, so by default every amount is "1000".
  std::string text = R"({"format":"gjj-plan","version":1,"start":"2024-03-15","parts":[)";
  for (std::size_t k = 0; k < count; ++k) {
    text += std::string(k ? "," : "") + R"({"kind":"commercial","amount":")" +
            (k == bad ? "0" : "1000") +
            R"(","months":12,"method":"installment","rate":{"fixed":"3"}})";
  }
  return text + "]}";
}

// On rejection this records a non-fatal failure with the path and wording, then returns an empty
// Plan. The caller's own checks still run and fail on its defaults instead of the test stopping.
Plan MustRead(const std::string& text) {
  auto result = ReadPlanFile(text, SmallTable());
  if (const auto* error = std::get_if<FieldError>(&result)) {
    ADD_FAILURE() << "rejected: " << ToString(error->path) << ": " << FileWording(*error);
    return Plan{};
  }
  return std::get<Plan>(result);
}

// Units are converted on reading: amount "600000" yuan becomes 60000000 fen, spread -30 bp becomes
// -3000, and fixed "3.85" becomes Rate 38500.
TEST(PlanReadTest, ReadsEveryKindOfField) {
  const Plan plan = MustRead(kPlanText);
  EXPECT_EQ(plan.name, "我的房贷");
  EXPECT_EQ(plan.start, D(2024, 3, 15));
  EXPECT_EQ(plan.first_due, D(2024, 4, 15));
  ASSERT_EQ(plan.parts.size(), 3u);
  EXPECT_EQ(plan.parts[0], (Part{PartKind::Provident, 60000000, 360, Method::Installment,
                                 ProvidentRate{Home::First}}));
  EXPECT_EQ(plan.parts[1], (Part{PartKind::Commercial, 140000000, 300, Method::Principal,
                                 LprRate{LprTenor::FiveYear, -3000, Reprice::January}}));
  EXPECT_EQ(plan.parts[2], (Part{PartKind::Commercial, 10000000, 60, Method::Installment,
                                 FixedRate{Rate{38500}}}));
  ASSERT_EQ(plan.events.size(), 3u);
  EXPECT_EQ(plan.events[0], (Event{D(2025, 6, 1), 1, Prepay{20000000, Strategy::Shorten}}));
  EXPECT_EQ(plan.events[1], (Event{D(2026, 1, 1), 2, RateChange{Rate{36000}}}));
  EXPECT_EQ(plan.events[2], (Event{D(2024, 10, 25), 1, SpreadChange{-6000}}));
}

// kMinimal has no name, first_due or events. They read as an empty string, no value and an empty
// list, and its rate "3" becomes Rate 30000.
TEST(PlanReadTest, OptionalFieldsTakeTheirDefaults) {
  const Plan plan = MustRead(kMinimal);
  EXPECT_EQ(plan.name, "");
  EXPECT_FALSE(plan.first_due.has_value());
  EXPECT_TRUE(plan.events.empty());
  EXPECT_EQ(plan.parts.at(0).rate, RateModel{FixedRate{Rate{30000}}});
}

// Texts at the edges of the rules, each accepted, with the value it must give.
TEST(PlanReadTest, AcceptsValuesAtTheEdgesOfTheRules) {
  struct Case {
    const char* name;
    std::string text;
    bool (*check)(const Plan&);
  };
  // The first_due window includes both the day after start and exactly two months after. Amounts
  // keep leading zeros ("0001000.5" is 100050 fen) and range from "0.01" (1 fen) to 10^13 fen.
  // Rates take up to four decimals ("3.025" is 30250). An event may fall before start, or on its
  // part's last due date.
  const std::vector<Case> cases = {
      {"leading_bom", "\xEF\xBB\xBF" + kPlanText,
       [](const Plan& p) { return p.parts.size() == 3; }},
      {"first_due_two_months_after_start",
       Edited(kPlanText, R"("first_due": "2024-04-15")", R"("first_due": "2024-05-15")"),
       [](const Plan& p) { return p.first_due == D(2024, 5, 15); }},
      {"first_due_day_after_start",
       Edited(kPlanText, R"("first_due": "2024-04-15")", R"("first_due": "2024-03-16")"),
       [](const Plan& p) { return p.first_due == D(2024, 3, 16); }},
      {"two_months_from_month_end_clamped",
       Edited(Edited(kMinimal, "2024-03-15", "2023-12-31"), R"("parts")",
              R"("first_due":"2024-02-29","parts")"),
       [](const Plan& p) { return p.first_due == D(2024, 2, 29); }},
      {"amount_leading_zeros", Edited(kMinimal, R"("1000")", R"("0001000.5")"),
       [](const Plan& p) { return p.parts[0].amount == 100050; }},
      {"amount_one_fen", Edited(kMinimal, R"("1000")", R"("0.01")"),
       [](const Plan& p) { return p.parts[0].amount == 1; }},
      {"amount_largest", Edited(kMinimal, R"("1000")", R"("100000000000.00")"),
       [](const Plan& p) { return p.parts[0].amount == 10'000'000'000'000; }},
      {"months_1", Edited(kMinimal, R"("months":12)", R"("months":1)"),
       [](const Plan& p) { return p.parts[0].months == 1; }},
      {"months_1200", Edited(kMinimal, R"("months":12)", R"("months":1200)"),
       [](const Plan& p) { return p.parts[0].months == 1200; }},
      {"rate_zero", Edited(kMinimal, R"({"fixed":"3"})", R"({"fixed":"0"})"),
       [](const Plan& p) { return p.parts[0].rate == RateModel{FixedRate{Rate{0}}}; }},
      {"rate_100_four_decimals", Edited(kMinimal, R"({"fixed":"3"})", R"({"fixed":"100.0000"})"),
       [](const Plan& p) { return p.parts[0].rate == RateModel{FixedRate{Rate{1000000}}}; }},
      {"rate_three_decimals", Edited(kMinimal, R"({"fixed":"3"})", R"({"fixed":"3.025"})"),
       [](const Plan& p) { return p.parts[0].rate == RateModel{FixedRate{Rate{30250}}}; }},
      {"spread_limits",
       Edited(Edited(kPlanText, R"("spread_bp": -30)", R"("spread_bp": 1000)"),
              R"("spread_bp": -60)", R"("spread_bp": -1000)"),
       [](const Plan& p) {
         // Spreads of 1000 bp and -1000 bp become 100000 and -100000, the inclusive ends, both in
         // a part's rate and in a spread event.
         return std::get<LprRate>(p.parts[1].rate).spread_e4 == 100000 &&
                std::get<SpreadChange>(p.events[2].action).spread_e4 == -100000;
       }},
      {"event_before_start",
       Edited(kPlanText, R"("date": "2024-10-25")", R"("date": "1990-01-01")"),
       [](const Plan& p) { return p.events[2].date == D(1990, 1, 1); }},
      // Part 3 runs 60 months from 2024-04-15: its last due date is 2029-03-15.
      {"event_on_last_due_date",
       Edited(kPlanText, R"("date": "2026-01-01")", R"("date": "2029-03-15")"),
       [](const Plan& p) { return p.events[1].date == D(2029, 3, 15); }},
      {"keys_in_any_order",
       R"({"parts":[{"rate":{"reprice":"anniversary","spread_bp":0,"lpr":"1y"},"method":"principal",)"
       R"("months":24,"amount":"5","kind":"provident"}],"start":"2024-03-15","version":1,)"
       R"("format":"gjj-plan"})",
       [](const Plan& p) {
         // Keys may appear in any order at every level. A provident-kind part may still carry an
         // LPR rate, here the "1y" tenor, which reads as OneYear.
         return p.parts[0] == Part{PartKind::Provident, 500, 24, Method::Principal,
                                   LprRate{LprTenor::OneYear, 0, Reprice::Anniversary}};
       }},
      {"escaped_name", Edited(kPlanText, R"("我的房贷")", R"("\u6211\"\n")"),
       [](const Plan& p) { return p.name == "我\"\n"; }},
      {"parts_100", ManyParts(100), [](const Plan& p) { return p.parts.size() == 100; }},
      {"empty_events", Edited(kMinimal, "]}", R"(],"events":[]})"),
       [](const Plan& p) { return p.events.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.check(MustRead(c.text)));
  }
}

// A field of "" marks an error about the text as a whole. message_start is compared as a prefix,
// so a row may give only as much of the message as it cares about.
struct Rejection {
  const char* name;
  std::string text;
  std::string field;
  std::string message_start;
};

// Each row must be rejected. The ASSERT returns from this helper, so a row that is accepted ends
// the list there, and later rows are not checked in that run.
void ExpectRejections(const std::vector<Rejection>& cases) {
  for (const Rejection& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadPlanFile(c.text, SmallTable());
    const auto* error = std::get_if<FieldError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(ToString(error->path), c.field);
    EXPECT_TRUE(FileWording(*error).starts_with(c.message_start))
        << FileWording(*error) << "\ndoes not begin with\n"
        << c.message_start;
  }
}

// One row per kind of bad input; all other fields are good, so the row's problem is the first.
TEST(PlanReadTest, RejectsEachKindOfBadField) {
  // p and m alias the full and minimal texts. The snippets below are pieces of kPlanText that
  // Edited replaces to break one thing at a time.
  const std::string& p = kPlanText;
  const std::string& m = kMinimal;
  // The tail of part 0's keys. Edits add an unknown or duplicate key after it, or rewrite it
  // without "method".
  const std::string part0 = R"("months": 360, "method": "installment")";
  // The rate objects of part 0 (provident) and part 2 (fixed). They are replaced to test the
  // rate-model rules.
  const std::string pf = R"({ "provident": "first" })";
  const std::string fixed = R"({ "fixed": "3.85" })";
  // Events 0, 1 and 2. Changing their "part" moves a rate or spread event onto a part whose rate
  // model cannot take it.
  const std::string prepay =
      R"({ "date": "2025-06-01", "part": 1, "prepay": "200000", "strategy": "shorten" })";
  const std::string rate_event = R"("part": 2, "rate": "3.6")";
  const std::string spread_event = R"("part": 1, "spread_bp": -60)";
  // Version 4 is above the readable range and gets the newer-program message, while 0 gets the
  // range rule. The version must be a JSON integer, so "1" and 1.0 fail. 2024-02-30, 2023-02-29
  // and 1900-02-29 (a century year not divisible by 400) do not exist. 2104-02-29 does exist, 2104
  // being a leap year, so it gets the range rule. An unknown key's path ends in that key, and a
  // spread_bp under a fixed rate counts as unknown.
  ExpectRejections({
      {"top_level_array", "[1, 2]", "", "文件须为一个 JSON 对象"},
      {"top_level_string", R"("gjj-plan")", "", "文件须为一个 JSON 对象"},
      {"format_other", Edited(p, R"("gjj-plan")", R"("gjj-rates")"), "format",
       "文件格式（format）须为 \"gjj-plan\""},
      {"format_missing", Edited(p, R"("format": "gjj-plan", )", ""), "format",
       "缺少必填的键 “format”"},
      // A later version is said so; an earlier one breaks the rule.
      {"version_4", Edited(p, R"("version": 1)", R"("version": 4)"), "version",
       "此文件由较新版本的程序保存（文件版本 4），本程序只能读取版本 1 至 3 的文件"},
      {"version_0", Edited(p, R"("version": 1)", R"("version": 0)"), "version",
       "版本（version）须为整数 1 至 3"},
      {"version_text", Edited(p, R"("version": 1)", R"("version": "1")"), "version", "版本"},
      {"version_float", Edited(p, R"("version": 1)", R"("version": 1.0)"), "version", "版本"},
      {"name_number", Edited(p, R"("我的房贷")", "5"), "name", "名称（name）须为字符串"},
      {"name_null", Edited(p, R"("我的房贷")", "null"), "name", "名称"},
      {"unknown_key", Edited(p, R"("name")", R"("note": "x", "name")"), "note",
       "不允许的键 “note”"},
      {"unknown_key_in_part", Edited(p, part0, part0 + R"(, "fee": "1")"), "parts[0].fee",
       "不允许的键 “fee”"},
      {"unknown_key_in_event", Edited(p, rate_event, rate_event + R"(, "why": 1)"), "events[1].why",
       "不允许的键 “why”"},
      {"duplicate_key", Edited(p, R"("name": "我的房贷",)", R"("name": "我的房贷", "name": "二",)"),
       "name", "键 “name” 重复出现"},
      {"duplicate_key_in_part", Edited(p, part0, part0 + R"(, "months": 360)"), "parts[0].months",
       "键 “months” 重复出现"},
      {"duplicate_key_in_event", Edited(p, rate_event, R"("part": 2, "part": 2, "rate": "3.6")"),
       "events[1].part", "键 “part” 重复出现"},

      {"start_missing", Edited(p, R"("start": "2024-03-15",)", ""), "start",
       "缺少必填的键 “start”"},
      // A day the calendar lacks is said to be missing, not out of range.
      {"start_not_a_day", Edited(p, "2024-03-15", "2024-02-30"), "start",
       "放款日（start）2024-02-30 不存在：2024 年 2 月只有 29 天"},
      {"start_29_february_common_year", Edited(p, "2024-03-15", "2023-02-29"), "start",
       "放款日（start）2023-02-29 不存在：2023 年 2 月只有 28 天"},
      {"start_29_february_1900", Edited(p, "2024-03-15", "1900-02-29"), "start",
       "放款日（start）1900-02-29 不存在：1900 年 2 月只有 28 天"},
      {"start_month_13", Edited(p, "2024-03-15", "2024-13-01"), "start",
       "放款日（start）2024-13-01 不存在：一年只有 12 个月"},
      {"start_day_0", Edited(p, "2024-03-15", "2024-03-00"), "start",
       "放款日（start）2024-03-00 不存在：2024 年 3 月只有 31 天"},
      {"start_29_february_leap_year_out_of_range", Edited(p, "2024-03-15", "2104-02-29"), "start",
       "放款日（start）须为 1990-01-01 至 2100-12-31 之间的日期"},
      {"start_before_1990", Edited(p, "2024-03-15", "1989-12-31"), "start", "放款日"},
      {"start_after_2100", Edited(p, "2024-03-15", "2101-01-01"), "start", "放款日"},
      {"start_short_month", Edited(p, "2024-03-15", "2024-3-15"), "start", "放款日"},
      {"start_slashes", Edited(p, "2024-03-15", "2024/03/15"), "start", "放款日"},
      {"start_number", Edited(p, R"("2024-03-15")", "20240315"), "start", "放款日"},
      {"first_due_bad_day", Edited(p, "2024-04-15", "2024-04-31"), "first_due",
       "首次还款日（first_due）2024-04-31 不存在：2024 年 4 月只有 30 天"},
      {"first_due_before_start", Edited(p, "2024-04-15", "2024-03-14"), "first_due",
       "首次还款日须晚于放款日，且不晚于放款日后两个月（2024-05-15）"},
      {"first_due_on_start", Edited(p, "2024-04-15", "2024-03-15"), "first_due",
       "首次还款日须晚于放款日"},
      {"first_due_past_two_months", Edited(p, "2024-04-15", "2024-05-16"), "first_due",
       "首次还款日须晚于放款日"},

      {"parts_missing",
       Edited(
           m,
           R"(,"parts":[{"kind":"commercial","amount":"1000","months":12,"method":"installment","rate":{"fixed":"3"}}])",
           ""),
       "parts", "缺少必填的键 “parts”"},
      {"parts_empty", R"({"format":"gjj-plan","version":1,"start":"2024-03-15","parts":[]})",
       "parts", "贷款列表（parts）须为 1 至 100 笔贷款的数组"},
      {"parts_101", ManyParts(101), "parts", "贷款列表（parts）须为 1 至 100 笔贷款的数组"},
      {"parts_object", R"({"format":"gjj-plan","version":1,"start":"2024-03-15","parts":{}})",
       "parts", "贷款列表"},
      {"part_not_object", R"({"format":"gjj-plan","version":1,"start":"2024-03-15","parts":[5]})",
       "parts[0]", "每笔贷款须为一个 JSON 对象"},
      {"kind_other", Edited(p, R"("kind": "provident")", R"("kind": "bank")"), "parts[0].kind",
       "类型（kind）须为"},
      {"amount_missing", Edited(p, R"("amount": "600000", )", ""), "parts[0].amount",
       "缺少必填的键 “amount”"},
      {"months_missing", Edited(p, R"("months": 360, )", ""), "parts[0].months",
       "缺少必填的键 “months”"},
      {"method_other", Edited(p, part0, R"("months": 360, "method": "annuity")"), "parts[0].method",
       "还款方式（method）须为"},
      {"method_missing", Edited(p, part0, R"("months": 360)"), "parts[0].method",
       "缺少必填的键 “method”"},
      {"rate_missing", Edited(p, ",\n      \"rate\": " + pf, ""), "parts[0].rate",
       "缺少必填的键 “rate”"},

      {"rate_not_object", Edited(p, pf, R"("first")"), "parts[0].rate", "利率（rate）须为对象"},
      {"rate_no_model", Edited(p, pf, "{}"), "parts[0].rate",
       "利率须有 fixed、lpr、provident、benchmark 四种之一"},
      {"rate_only_lpr_extras", Edited(p, pf, R"({ "spread_bp": 5, "reprice": "january" })"),
       "parts[0].rate", "利率须有"},
      {"rate_two_models", Edited(p, pf, R"({ "provident": "first", "fixed": "3" })"),
       "parts[0].rate", "利率只能是 fixed、lpr、provident、benchmark 中的一种"},
      {"rate_key_of_another_model", Edited(p, fixed, R"({ "fixed": "3.85", "spread_bp": 5 })"),
       "parts[2].rate.spread_bp", "不允许的键 “spread_bp”"},
      {"fixed_five_decimals", Edited(p, fixed, R"({ "fixed": "3.12345" })"), "parts[2].rate.fixed",
       "年利率须为 0 至 100 的百分数，最多四位小数"},
      {"fixed_over_100", Edited(p, fixed, R"({ "fixed": "100.0001" })"), "parts[2].rate.fixed",
       "年利率"},
      {"fixed_negative", Edited(p, fixed, R"({ "fixed": "-1" })"), "parts[2].rate.fixed", "年利率"},
      {"fixed_percent_sign", Edited(p, fixed, R"({ "fixed": "3.85%" })"), "parts[2].rate.fixed",
       "年利率"},
      {"fixed_number", Edited(p, fixed, R"({ "fixed": 3.85 })"), "parts[2].rate.fixed", "年利率"},
      {"lpr_tenor_other", Edited(p, R"("lpr": "5y")", R"("lpr": "3y")"), "parts[1].rate.lpr",
       "LPR 期限（lpr）须为"},
      {"spread_over_1000", Edited(p, "-30", "1001"), "parts[1].rate.spread_bp",
       "加点（spread_bp）须为 -1000 至 1000 的整数"},
      {"spread_below_minus_1000", Edited(p, "-30", "-1001"), "parts[1].rate.spread_bp", "加点"},
      // A decimal point is of version 2, whatever the value.
      {"spread_float", Edited(p, "-30", "-30.0"), "parts[1].rate.spread_bp",
       "带小数点的加点（spread_bp）须写在版本 2 的文件中"},
      {"spread_exponent", Edited(p, "-30", "-3e1"), "parts[1].rate.spread_bp", "加点（spread_bp）"},
      {"spread_text", Edited(p, "-30", R"("-30")"), "parts[1].rate.spread_bp", "加点"},
      {"reprice_other", Edited(p, R"("january")", R"("monthly")"), "parts[1].rate.reprice",
       "重定价方式（reprice）须为"},
      {"reprice_missing", Edited(p, R"(, "reprice": "january")", ""), "parts[1].rate.reprice",
       "缺少必填的键 “reprice”"},
      {"provident_other", Edited(p, pf, R"({ "provident": "third" })"), "parts[0].rate.provident",
       "公积金利率（provident）须为"},
      {"no_lpr_on_start", Edited(Edited(p, "2024-03-15", "2019-08-19"), "2024-04-15", "2019-09-19"),
       "parts[1].rate", "利率表在放款日 2019-08-19 还没有公布的利率：5 年期 LPR"},
      {"no_provident_rate_on_start",
       Edited(Edited(p, "2024-03-15", "2015-08-25"), "2024-04-15", "2015-09-25"), "parts[0].rate",
       "利率表在放款日 2015-08-25 还没有公布的利率：首套公积金贷款利率（5 年以上）"},

      {"events_object", Edited(m, "]}", R"(],"events":{}})"), "events",
       "事件列表（events）须为数组"},
      {"event_not_object", Edited(m, "]}", R"(],"events":[[]]})"), "events[0]",
       "每个事件须为一个 JSON 对象"},
      {"event_no_action", Edited(p, prepay, R"({ "date": "2025-06-01", "part": 1 })"), "events[0]",
       "事件须有且只有一项操作：prepay、rate、spread_bp、convert 或 cycle_months"},
      {"event_strategy_only",
       Edited(p, prepay, R"({ "date": "2025-06-01", "part": 1, "strategy": "lower" })"),
       "events[0]", "事件须有且只有一项操作"},
      {"event_two_actions", Edited(p, rate_event, rate_event + R"(, "spread_bp": 5)"), "events[1]",
       "事件须有且只有一项操作"},
      {"event_date_missing", Edited(p, R"("date": "2026-01-01", )", ""), "events[1].date",
       "缺少必填的键 “date”"},
      {"event_date_bad", Edited(p, "2026-01-01", "2026-02-29"), "events[1].date",
       "事件日期（date）2026-02-29 不存在：2026 年 2 月只有 28 天"},
      {"event_date_before_1990", Edited(p, "2026-01-01", "1989-12-31"), "events[1].date",
       "事件日期（date）须为"},
      // Part 3: 60 months from 2024-04-15.
      {"event_after_last_due", Edited(p, "2026-01-01", "2029-03-16"), "events[1].date",
       "事件日期不得晚于贷款3按原计划的最后还款日 2029-03-15"},
      {"event_part_missing", Edited(p, rate_event, R"("rate": "3.6")"), "events[1].part",
       "缺少必填的键 “part”"},
      {"event_part_past_end", Edited(p, rate_event, R"("part": 3, "rate": "3.6")"),
       "events[1].part", "贷款序号（part）须为 0 至 2 的整数"},
      {"event_part_negative", Edited(p, rate_event, R"("part": -1, "rate": "3.6")"),
       "events[1].part", "贷款序号（part）须为 0 至 2 的整数"},
      {"event_part_beyond_int", Edited(p, rate_event, R"("part": 4294967298, "rate": "3.6")"),
       "events[1].part", "贷款序号（part）须为 0 至 2 的整数"},
      {"event_part_beyond_int64",
       Edited(p, rate_event, R"("part": 18446744073709551615, "rate": "3.6")"), "events[1].part",
       "贷款序号（part）须为 0 至 2 的整数"},
      {"event_part_text", Edited(p, rate_event, R"("part": "2", "rate": "3.6")"), "events[1].part",
       "贷款序号（part）须为整数"},
      {"event_part_float", Edited(p, rate_event, R"("part": 2.0, "rate": "3.6")"), "events[1].part",
       "贷款序号（part）须为整数"},
      {"prepay_zero", Edited(p, R"("200000")", R"("0")"), "events[0].prepay",
       "提前还款金额（prepay）须为大于 0 的数"},
      {"prepay_number", Edited(p, R"("200000")", "200000"), "events[0].prepay", "提前还款金额"},
      {"prepay_three_decimals", Edited(p, R"("200000")", R"("1.005")"), "events[0].prepay",
       "提前还款金额"},
      {"strategy_missing", Edited(p, R"(, "strategy": "shorten")", ""), "events[0].strategy",
       "缺少必填的键 “strategy”"},
      {"strategy_other", Edited(p, R"("shorten")", R"("faster")"), "events[0].strategy",
       "还款策略（strategy）须为"},
      {"strategy_on_rate_event", Edited(p, rate_event, rate_event + R"(, "strategy": "lower")"),
       "events[1].strategy", "不允许的键 “strategy”"},
      {"rate_event_bad_rate", Edited(p, rate_event, R"("part": 2, "rate": "3.60001")"),
       "events[1].rate", "年利率"},
      {"rate_event_on_lpr_part", Edited(p, rate_event, R"("part": 1, "rate": "3.6")"),
       "events[1].rate", "只有固定利率（fixed）的贷款能调整利率"},
      {"rate_event_on_provident_part", Edited(p, rate_event, R"("part": 0, "rate": "3.6")"),
       "events[1].rate", "只有固定利率"},
      {"spread_event_on_fixed_part", Edited(p, spread_event, R"("part": 2, "spread_bp": -60)"),
       "events[2].spread_bp", "只有 LPR 利率的贷款能调整加点"},
      {"spread_event_on_provident_part", Edited(p, spread_event, R"("part": 0, "spread_bp": -60)"),
       "events[2].spread_bp", "只有 LPR"},
      {"spread_event_out_of_range", Edited(p, spread_event, R"("part": 1, "spread_bp": 1001)"),
       "events[2].spread_bp", "加点（spread_bp）须为"},
  });
}

// Amount texts that break the decimal rules, each rejected at parts[0].amount.
TEST(PlanReadTest, RejectsAmountsOutsideTheDecimalRules) {
  // Every text gets the same message at parts[0].amount. This covers strings that break the
  // decimal form, blanks, signs, exponents, separators, an empty string, fullwidth digits, and
  // "100000000000.01", one fen over the top. It also covers values that are not strings at all:
  // 1000, null and an array.
  const char* texts[] = {R"("0")",     R"("0.00")",     R"("-1")",
                         R"("+1")",    R"("1e5")",      R"("1,000")",
                         R"(" 1000")", R"("1000 ")",    R"("1000.")",
                         R"(".5")",    R"("1000.001")", R"("100000000000.01")",
                         R"("")",      R"("１０００")", R"("99999999999999999999999")",
                         "1000",       "null",          R"(["1000"])"};
  std::vector<Rejection> cases;
  // The only quoted "1000" in kMinimal is the amount, so each edit replaces exactly that value.
  for (const char* text : texts)
    cases.push_back({text, Edited(kMinimal, R"("1000")", text), "parts[0].amount",
                     "金额（amount）须为大于 0 的数，最多两位小数，不超过 100000000000 元"});
  ExpectRejections(cases);
}

TEST(PlanReadTest, RejectsMonthsThatAreNotAnIntegerInRange) {
  // "12.0" and "1.2e1" equal twelve but are not written as integers, so they fail like "0" and
  // "1201". A quoted "12" and true fail as non-numbers.
  const char* texts[] = {"0", "1201", "-1", "12.0", "1.2e1", R"("12")", "true", "null", "1e400"};
  std::vector<Rejection> cases;
  for (const char* text : texts)
    cases.push_back({text, Edited(kMinimal, "12", text), "parts[0].months",
                     "期数（months）须为 1 至 1200 的整数"});
  // 1e400 does not fit a double: the text is refused as JSON, at the number.
  cases.back() = {"1e400", Edited(kMinimal, "12", "1e400"), "", "第1行第110列：数值超出范围"};
  ExpectRejections(cases);
}

// Two or more problems: the one met first reading the text wins, whichever rule it breaks.
TEST(PlanReadTest, ReportsTheFirstProblemInTheDocument) {
  const std::string& p = kPlanText;
  // The amount comes before months in the text, so only the amount is reported, although months 0
  // is also bad.
  const std::string both_bad = Edited(Edited(p, R"("600000")", R"("0")"), "360", "0");
  // The same part with months written before amount.
  const std::string swapped =
      Edited(p, R"("amount": "600000", "months": 360)", R"("months": 0, "amount": "0")");
  // The event names part 5 while the file has one part. That range error, showing "0 至 0", is met
  // before the later parts[0].amount error.
  const std::string events_first =
      R"({"format":"gjj-plan","version":1,"start":"2024-03-15",)"
      R"("events":[{"date":"2024-05-01","part":5,"prepay":"1","strategy":"lower"}],)"
      R"("parts":[{"kind":"commercial","amount":"0","months":12,"method":"installment","rate":{"fixed":"3"}}]})";
  // The same two faults in the other order, so the amount is reported first.
  const std::string parts_first =
      R"({"format":"gjj-plan","version":1,"start":"2024-03-15",)"
      R"("parts":[{"kind":"commercial","amount":"0","months":12,"method":"installment","rate":{"fixed":"3"}}],)"
      R"("events":[{"date":"2024-05-01","part":5,"prepay":"1","strategy":"lower"}]})";
  // In ManyParts(101, 99) the bad part 99 is met before the 101st entry makes the list too long.
  // In ManyParts(102, 100) entry 100 breaks the list limit before its own bad amount is read. A
  // missing key is met where its object closes, so parts[0].method comes before parts[1].kind.
  // Likewise "fixed" as a second model comes before the lpr model's missing reprice.
  ExpectRejections({
      {"earlier_field_of_two", both_bad, "parts[0].amount", "金额"},
      {"bad_part_before_one_too_many", ManyParts(101, 99), "parts[99].amount", "金额"},
      {"one_too_many_before_its_fields", ManyParts(102, 100), "parts", "贷款列表"},
      // Part 100 exists in the file: the list is what is wrong, not the event before it.
      {"event_on_a_part_beyond_the_limit",
       Edited(
           ManyParts(101), R"("parts")",
           R"("events":[{"date":"2024-05-01","part":100,"prepay":"1","strategy":"lower"}],"parts")"),
       "parts", "贷款列表"},
      {"document_order_not_key_order", swapped, "parts[0].months", "期数"},
      {"cross_field_before_later_field",
       Edited(Edited(p, "2024-04-15", "2024-03-01"), R"("600000")", R"("0")"), "first_due",
       "首次还款日须晚于放款日"},
      {"field_before_later_cross_field",
       Edited(Edited(p, R"("我的房贷")", "7"), "2024-04-15", "2024-03-01"), "name", "名称"},
      {"cross_event_before_part_field", events_first, "events[0].part",
       "贷款序号（part）须为 0 至 0 的整数"},
      {"part_field_before_cross_event", parts_first, "parts[0].amount", "金额"},
      {"missing_key_met_where_object_closes",
       Edited(Edited(p, R"("months": 360, "method": "installment")", R"("months": 360)"),
              R"("kind": "commercial", "amount": "1400000.00")",
              R"("kind": "bank", "amount": "1400000.00")"),
       "parts[0].method", "缺少必填的键 “method”"},
      {"unknown_key_before_missing_key",
       Edited(p,
              R"("kind": "provident", "amount": "600000", "months": 360, "method": "installment")",
              R"("x": 1, "kind": "provident", "amount": "600000", "months": 360)"),
       "parts[0].x", "不允许的键 “x”"},
      {"bad_value_before_its_duplicate",
       Edited(p, R"("name": "我的房贷",)", R"("name": 5, "name": "a",)"), "name", "名称"},
      {"first_model_value_before_second_model",
       Edited(p, R"({ "provident": "first" })", R"({ "provident": "third", "fixed": "3" })"),
       "parts[0].rate.provident", "公积金利率"},
      {"second_model_before_first_model_missing_key",
       Edited(p, R"({ "provident": "first" })", R"({ "lpr": "5y", "fixed": "3" })"),
       "parts[0].rate", "利率只能是"},
      {"event_part_cross_before_event_value",
       Edited(p, R"("part": 2, "rate": "3.6")", R"("part": 9, "rate": "x")"), "events[1].part",
       "贷款序号（part）须为 0 至 2"},
      // The text must be JSON before any field means anything.
      {"syntax_error_after_field_error", Edited(p, R"("600000")", R"("0")") + "x", "",
       "第15行第1列：不是有效的 JSON"},
  });
}

// Text that is not JSON or not UTF-8: field "" and the line and column (in characters) first.
TEST(PlanReadTest, MalformedTextNamesLineAndColumn) {
  ExpectRejections({
      {"empty", "", "", "第1行第1列：文件是空的"},
      {"blank", " \n\t", "", "第2行第2列：文件是空的"},
      {"double_comma", "{\n  \"format\": \"gjj-plan\",\n  \"version\": 1,,\n}", "",
       "第3行第16列：不是有效的 JSON"},
      {"after_chinese", R"({"name": "我的房贷", x})", "", "第1行第18列：不是有效的 JSON"},
      {"crlf_lines", "{\r\n\"a\": 1,\r\n}", "", "第3行第1列：不是有效的 JSON"},
      {"unfinished", R"({"a": [1, 2)", "", "第1行第12列：JSON 没有写完"},
      {"single_quotes", "{'format': 1}", "", "第1行第2列：不是有效的 JSON"},
      {"comment", "{ // note\n}", "", "第1行第3列：不是有效的 JSON"},
      {"raw_newline_in_string", "{\"name\": \"a\nb\"}", "", "第1行第12列：不是有效的 JSON"},
      {"lone_surrogate_escape", R"({"name": "\ud800"})", "", "第1行第"},
      {"second_value", "{} {}", "", "第1行第4列：不是有效的 JSON"},
      {"number_too_large", R"({"version": 1e999})", "", "第1行第13列：数值超出范围"},
      {"bom_not_counted", "\xEF\xBB\xBF{,}", "", "第1行第2列：不是有效的 JSON"},
      {"second_bom", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "", "第1行第1列：不是有效的 JSON"},
      {"chinese_outside_string", Edited(kPlanText, R"("version": 1,)", R"("version": 1 中,)"), "",
       "第1行第38列：不是有效的 JSON"},
      {"bad_utf8_in_name", Edited(kPlanText, "我的房贷", "我\xff的"), "",
       "第1行第49列：文本不是有效的 UTF-8"},
      {"latin1_name", Edited(kPlanText, "我的房贷", "caf\xe9"), "",
       "第1行第51列：文本不是有效的 UTF-8"},
      {"overlong_slash", Edited(kPlanText, "我的房贷", "\xc0\xaf"), "",
       "第1行第48列：文本不是有效的 UTF-8"},
      {"encoded_surrogate", Edited(kPlanText, "我的房贷", "\xed\xa0\x80"), "",
       "第1行第48列：文本不是有效的 UTF-8"},
      {"bad_utf8_outside_string", Edited(kPlanText, R"("version": 1,)", "\"version\": 1\x80,"), "",
       "第1行第37列：文本不是有效的 UTF-8"},
      {"bad_utf8_after_syntax_error", "{,\"\xff\"}", "", "第1行第2列：不是有效的 JSON"},
      {"bad_utf8_on_line_2", "{\n\"name\": \"\xff\"}", "", "第2行第10列：文本不是有效的 UTF-8"},
  });
}

// Inputs built to exhaust the reader get a message instead.
TEST(PlanReadTest, RefusesTextBeyondItsLimits) {
  // In deep, the 33rd '[' at column 33 is the 33rd level.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  // Brackets inside the string do not count. The prefix is 22 characters and the object is level
  // 1, so deep's 32nd '[' sits at column 54 as the 33rd level.
  const std::string deep_in_string = R"({"name": "[[[[", "x": )" + deep + "}";
  // 300001 numbers in one array, refused for content count, with no line or column in the message.
  std::string many = "[0";
  for (int i = 0; i < 300000; ++i) many += ",0";
  many += "]";
  std::string huge = kPlanText;
  // The spaces go in before the last two characters. Adding (16 << 20) minus the size plus 1 makes
  // the text exactly one byte over 16 MiB, and the size is refused without a line or column.
  huge.insert(huge.size() - 2, (std::size_t{16} << 20) - huge.size() + 1, ' ');
  ExpectRejections({
      {"nesting", deep, "", "第1行第33列：嵌套超过 32 层"},
      {"nesting_after_brackets_in_a_string", deep_in_string, "", "第1行第54列：嵌套超过 32 层"},
      {"too_many_values", many, "", "文件内容过多"},
      {"over_16_mib", huge, "", "文件过大：超过 16 MiB"},
  });
}

}  // namespace
}  // namespace gjj::plan::testing

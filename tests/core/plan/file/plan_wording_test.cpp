// Errors as data: the one printed form of a field path, the words of every rule (the texts the
// command line and the readers have always written), and the rules the readers report.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "PlanFileSupport.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::plan::testing {
namespace {

// Each shape of path and its printed form: the empty path prints as nothing, a key at the root
// prints bare, later keys are joined with a dot, and ItemPath and At add [index].
TEST(FieldPathTest, PrintsEachShapeOfPath) {
  const struct {
    FieldPath path;
    const char* printed;
  } cases[] = {
      {{}, ""},
      {Child({}, "start"), "start"},
      {Child({}, "parts"), "parts"},
      {ItemPath(List::kParts, 0), "parts[0]"},
      {Child(ItemPath(List::kParts, 1), "amount"), "parts[1].amount"},
      {Child(Child(ItemPath(List::kParts, 12), "rate"), "spread_bp"), "parts[12].rate.spread_bp"},
      {Child(ItemPath(List::kEvents, 3), "date"), "events[3].date"},
      {Child(ItemPath(List::kSources, 2), "url"), "sources[2].url"},
      {At(At(Child(Child({}, "series"), "lpr_5y"), 3), 0), "series.lpr_5y[3][0]"},
      {At(Child(Child({}, "series"), "lpr_1y"), 0), "series.lpr_1y[0]"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToString(c.path), c.printed);
}

// Each rule's words, byte for byte: the command line and the rate fetch write them, and scripts
// may read them.
TEST(FileWordingTest, WordsEveryRule) {
  // The one date shared by the cases that only need some day to appear in the words.
  const Date d = D(2024, 3, 15);
  // Each case is a FieldError given by designated fields and its exact words. The number is the
  // highest readable version for kVersion and kNewerVersion, so 2 gives "1 至 2". For
  // kPartOutOfRange it is the count of parts, so 3 gives the range 0 to 2. For kEventAfterLastDue
  // it is a zero-based index printed one-based, so 1 prints as loan 2. kStart with a day outside
  // the window gets the same words as with no day, while 2023-02-29 gets the words for a day that
  // does not exist.
  const struct {
    FieldError error;
    const char* words;
  } cases[] = {
      {{.rule = Rule::kUnreadable, .text = "文件不存在"}, "无法读取：文件不存在"},
      {{.rule = Rule::kFileTooLarge}, "文件过大：超过 16 MiB"},
      {{.rule = Rule::kTooManyValues}, "文件内容过多：超过 262144 个值"},
      {{.rule = Rule::kBadUtf8, .line = 2, .column = 7}, "第2行第7列：文本不是有效的 UTF-8"},
      {{.rule = Rule::kNumberRange, .line = 1, .column = 9}, "第1行第9列：数值超出范围"},
      {{.rule = Rule::kEmptyFile, .line = 1, .column = 1}, "第1行第1列：文件是空的，不是 JSON"},
      {{.rule = Rule::kUnfinished, .line = 2, .column = 1},
       "第2行第1列：JSON 没有写完，文件就结束了"},
      {{.rule = Rule::kNotJson, .line = 3, .column = 4}, "第3行第4列：不是有效的 JSON"},
      {{.rule = Rule::kTooDeep, .line = 1, .column = 33}, "第1行第33列：嵌套超过 32 层"},
      {{.rule = Rule::kNotObject}, "文件须为一个 JSON 对象"},
      {{.rule = Rule::kPlanFormat}, "文件格式（format）须为 \"gjj-plan\""},
      {{.rule = Rule::kRatesFormat}, "文件格式（format）须为 \"gjj-rates\""},
      {{.rule = Rule::kVersion}, "版本（version）须为整数 1"},
      {{.rule = Rule::kVersion, .number = 2}, "版本（version）须为整数 1 或 2"},
      {{.rule = Rule::kNewerVersion, .number = 1, .text = "2"},
       "此文件由较新版本的程序保存（文件版本 2），本程序只能读取版本 1 的文件，请升级本程序"},
      {{.rule = Rule::kNewerVersion, .number = 2, .text = "3"},
       "此文件由较新版本的程序保存（文件版本 3），本程序只能读取版本 1 至 2 的文件，请升级本程序"},
      {{.rule = Rule::kNeedsVersion2, .text = "accrual"},
       "计息方式（accrual）须写在版本 2 的文件中：请把版本（version）改为 2"},
      {{.rule = Rule::kNeedsVersion2, .text = "spread_bp"},
       "带小数点的加点（spread_bp）须写在版本 2 的文件中：请把版本（version）改为 2"},
      {{.rule = Rule::kNeedsVersion2, .text = "prepay"},
       "提前结清（\"prepay\": \"all\"）须写在版本 2 的文件中：请把版本（version）改为 2"},
      {{.rule = Rule::kUnknownKey, .text = "x"}, "不允许的键 “x”"},
      {{.rule = Rule::kDuplicateKey, .text = "x"}, "键 “x” 重复出现"},
      {{.rule = Rule::kMissingKey, .text = "x"}, "缺少必填的键 “x”"},
      {{.rule = Rule::kName}, "名称（name）须为字符串"},
      {{.rule = Rule::kNameUtf8}, "名称（name）须为有效的 UTF-8 文本"},
      {{.rule = Rule::kStart},
       "放款日（start）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\""},
      {{.rule = Rule::kStart, .date = D(1989, 12, 31)},
       "放款日（start）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\""},
      {{.rule = Rule::kStart, .date = D(2023, 2, 29)},
       "放款日（start）2023-02-29 不存在：2023 年 2 月只有 28 天"},
      {{.rule = Rule::kFirstDue},
       "首次还款日（first_due）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\""},
      {{.rule = Rule::kEventDate},
       "事件日期（date）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\""},
      {{.rule = Rule::kParts}, "贷款列表（parts）须为 1 至 100 笔贷款的数组"},
      {{.rule = Rule::kPart}, "每笔贷款须为一个 JSON 对象"},
      {{.rule = Rule::kKind}, "类型（kind）须为 \"provident\" 或 \"commercial\""},
      {{.rule = Rule::kAmount},
       "金额（amount）须为大于 0 的数，最多两位小数，不超过 100000000000 元，写成字符串"},
      {{.rule = Rule::kMonths}, "期数（months）须为 1 至 1200 的整数"},
      {{.rule = Rule::kMethod},
       "还款方式（method）须为 \"installment\"（等额本息）或 \"principal\"（等额本金）"},
      {{.rule = Rule::kRateObject},
       "利率（rate）须为对象：{\"fixed\": …}、{\"lpr\": …, \"spread_bp\": …, \"reprice\": …}、"
       "{\"provident\": …} 或 {\"benchmark\": …, \"factor\": …, \"reprice\": …}"},
      {{.rule = Rule::kNoModel}, "利率须有 fixed、lpr、provident、benchmark 四种之一"},
      {{.rule = Rule::kTwoModels}, "利率只能是 fixed、lpr、provident、benchmark 中的一种"},
      {{.rule = Rule::kPercent}, "年利率须为 0 至 100 的百分数，最多四位小数，写成字符串"},
      {{.rule = Rule::kTenor}, "LPR 期限（lpr）须为 \"1y\" 或 \"5y\""},
      {{.rule = Rule::kSpread},
       "加点（spread_bp）须为 -1000 至 1000 的整数，单位为基点；版本 2 的文件也可写最多两位小数的数"
       "（如 -63.5、9.99），不用指数"},
      {{.rule = Rule::kReprice},
       "重定价方式（reprice）须为 \"january\"（每年 1 月 1 日）或 \"anniversary\"（放款周年日）"},
      {{.rule = Rule::kHome}, "公积金利率（provident）须为 \"first\"（首套）或 \"second\"（二套）"},
      {{.rule = Rule::kEvents}, "事件列表（events）须为数组"},
      {{.rule = Rule::kEvent}, "每个事件须为一个 JSON 对象"},
      {{.rule = Rule::kAction},
       "事件须有且只有一项操作：prepay、rate、spread_bp、convert 或 cycle_months"},
      {{.rule = Rule::kPartIndex}, "贷款序号（part）须为整数，第一笔贷款为 0"},
      {{.rule = Rule::kPrepay},
       "提前还款金额（prepay）须为大于 0 的数，最多两位小数，不超过 100000000000 元，写成字符串；"
       "提前结清写作 \"all\""},
      {{.rule = Rule::kStrategy},
       "还款策略（strategy）须为 \"shorten\"（缩短年限）或 \"lower\"（减少月供）"},
      {{.rule = Rule::kAccrual},
       "计息方式（accrual）须为 \"bank\"（按日计息）或 \"monthly\"（按月计息）"},
      {{.rule = Rule::kCycleMonths}, "重定价周期（cycle_months）须为 12、6 或 3（个月）"},
      {{.rule = Rule::kBenchmark}, "基准利率（benchmark）须为 \"gt5\"（5 年以上商业贷款基准利率）"},
      {{.rule = Rule::kFactor}, "倍数（factor）须为 0.01 至 3.00 的数，最多两位小数，写成字符串"},
      {{.rule = Rule::kConvertObject},
       "转换为 LPR（convert）须为对象：{\"lpr\": …, \"reprice\": …}，可加 cycle_months、spread_bp"},
      {{.rule = Rule::kFirstDueWindow, .date = D(2024, 5, 15)},
       "首次还款日须晚于放款日，且不晚于放款日后两个月（2024-05-15）"},
      {{.rule = Rule::kNoPublishedRate, .date = d, .series = Series::ProvidentSecondGt5},
       "利率表在放款日 2024-03-15 还没有公布的利率：二套公积金贷款利率（5 年以上）"},
      {{.rule = Rule::kNoPublishedRate, .date = d, .series = Series::BenchmarkGt5},
       "利率表在放款日 2024-03-15 还没有公布的利率：5 年以上商业贷款基准利率"},
      {{.rule = Rule::kPartOutOfRange, .number = 3},
       "贷款序号（part）须为 0 至 2 的整数，指向 parts 中的一笔贷款"},
      {{.rule = Rule::kEventAfterLastDue, .date = D(2029, 3, 15), .number = 1},
       "事件日期不得晚于贷款2按原计划的最后还款日 2029-03-15"},
      {{.rule = Rule::kRateOnNonFixed}, "只有固定利率（fixed）的贷款能调整利率"},
      {{.rule = Rule::kSpreadOnNonLpr}, "只有 LPR 利率的贷款能调整加点"},
      {{.rule = Rule::kBenchmarkTerm}, "基准利率 × 倍数只用于期限超过 5 年（60 个月）的贷款"},
      {{.rule = Rule::kConvertBeforeStart, .date = d},
       "转换为 LPR 的日期不得早于放款日 2024-03-15"},
      {{.rule = Rule::kConvertNonConvertible},
       "只有固定利率（fixed）或基准利率（benchmark）的贷款能转换为 LPR"},
      {{.rule = Rule::kSecondConvert, .date = d},
       "每笔贷款只能转换为 LPR 一次，此贷款已在 2024-03-15 转换"},
      {{.rule = Rule::kNoReferenceLpr, .date = D(2019, 12, 20), .series = Series::Lpr5y},
       "利率表在 2019-12-20 还没有公布的利率：5 年期 LPR，无法确定转换的参考利率"},
      {{.rule = Rule::kRateAfterConvert, .date = d},
       "贷款已在 2024-03-15 转换为 LPR，此后不能再调整固定利率，请调整加点"},
      {{.rule = Rule::kSpreadBeforeConvert, .date = d},
       "此贷款在 2024-03-15 转换为 LPR，此前不能调整加点"},
      {{.rule = Rule::kCycleOnNonLpr}, "只有 LPR 利率（或已转换为 LPR）的贷款能改重定价周期"},
      {{.rule = Rule::kSeries},
       "利率序列（series）须为对象，键为 lpr_1y、lpr_5y、provident_first_le5、provident_first_gt5、"
       "provident_second_le5、provident_second_gt5、benchmark_gt5、deposit"},
      {{.rule = Rule::kSeriesList}, "利率序列须为按日期排列的 [生效日期, 年利率] 数组"},
      {{.rule = Rule::kSeriesEntry}, "每一项须为 [生效日期, 年利率] 两个字符串"},
      {{.rule = Rule::kEffective},
       "生效日期须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\""},
      {{.rule = Rule::kEffective, .date = Date{year{2024}, month{13}, day{1}}},
       "生效日期 2024-13-01 不存在：一年只有 12 个月"},
      {{.rule = Rule::kNotAfterPrevious, .date = d}, "生效日期须晚于上一项的 2024-03-15"},
      {{.rule = Rule::kSources}, "来源（sources）须为数组"},
      {{.rule = Rule::kSource}, "每条来源须为一个 JSON 对象"},
      {{.rule = Rule::kSourceSeries},
       "来源的序列（series）须为 lpr_1y、lpr_5y、provident_first_le5、provident_first_gt5、"
       "provident_second_le5、provident_second_gt5、benchmark_gt5、deposit 之一"},
      {{.rule = Rule::kSourceDate},
       "来源的日期（date）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\""},
      {{.rule = Rule::kUrl}, "网址（url）须为非空字符串"},
      {{.rule = Rule::kTitle}, "标题（title）须为非空字符串"},
      {{.rule = Rule::kCannotCompute, .text = "sums exceed 64 bits"},
       "无法计算此方案：sums exceed 64 bits"},
  };
  // The trace names the rule by its number, so a failing case can be found among the many.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.error.rule));
    EXPECT_EQ(FileWording(c.error), c.words);
  }
}

// The limits the rules, the words, the planner's fields and the engine share.
TEST(PlanLimitsTest, RulesAcceptUpToEachLimitAndNoFurther) {
  using namespace rules;
  // Both ends of the date window are accepted, and the day just outside each end is refused.
  EXPECT_TRUE(DateOk(kFirstDay));
  EXPECT_TRUE(DateOk(kLastDay));
  EXPECT_FALSE(DateOk(D(1989, 12, 31)));
  EXPECT_FALSE(DateOk(D(2101, 1, 1)));
  // Each upper limit is inclusive: the limit passes and one more unit fails.
  EXPECT_TRUE(AmountOk(kMaxAmountFen));
  EXPECT_FALSE(AmountOk(kMaxAmountFen + 1));
  EXPECT_TRUE(MonthsOk(kMaxMonths));
  EXPECT_FALSE(MonthsOk(kMaxMonths + 1));
  EXPECT_TRUE(RateOk(kMaxRateE4));
  EXPECT_FALSE(RateOk(kMaxRateE4 + 1));
  // The spread limit is symmetric, so both -kMaxSpreadE4 and kMaxSpreadE4 are bounds.
  EXPECT_TRUE(SpreadE4Ok(-kMaxSpreadE4));
  EXPECT_FALSE(SpreadE4Ok(kMaxSpreadE4 + 1));
  EXPECT_FALSE(SpreadE4Ok(-kMaxSpreadE4 - 1));
  // Only 3, 6 and 12 months are cycles; values on either side are refused.
  EXPECT_TRUE(CycleOk(3) && CycleOk(6) && CycleOk(12));
  EXPECT_FALSE(CycleOk(1) || CycleOk(24));
  EXPECT_TRUE(FactorOk(kMinFactorE2) && FactorOk(kMaxFactorE2));
  EXPECT_FALSE(FactorOk(kMinFactorE2 - 1) || FactorOk(kMaxFactorE2 + 1));
  // The same text appears in every date rule's words above.
  EXPECT_EQ(DateWindowText(), "1990-01-01 至 2100-12-31");
}

// A file of a later version is told apart from a wrong version by the reader itself, with the
// version as written (however large), in plan and rate files alike.
TEST(FileVersionTest, ReadersReportANewerVersionWithTheVersionRead) {
  // kPlanText is a version 1 plan, and each plan case edits its version.
  const std::string plan = kPlanText;
  const std::string rates = R"({"format":"gjj-rates","version":1,"series":{}})";
  // The expected text holds the version digits exactly as written, even past the int64 range, for
  // a newer version. It is empty for a plain version error, which covers 0, negatives, fractions,
  // 2.0 and a quoted "2".
  const struct {
    const char* name;
    std::string text;
    bool is_plan;
    Rule rule;
    std::string version;
  } cases[] = {
      {"plan_4", Edited(plan, R"("version": 1)", R"("version": 4)"), true, Rule::kNewerVersion,
       "4"},
      {"plan_beyond_int64", Edited(plan, R"("version": 1)", R"("version": 9223372036854775808)"),
       true, Rule::kNewerVersion, "9223372036854775808"},
      {"plan_0", Edited(plan, R"("version": 1)", R"("version": 0)"), true, Rule::kVersion, ""},
      {"plan_text", Edited(plan, R"("version": 1)", R"("version": "2")"), true, Rule::kVersion, ""},
      {"plan_fraction", Edited(plan, R"("version": 1)", R"("version": 2.5)"), true, Rule::kVersion,
       ""},
      {"plan_2_as_float", Edited(plan, R"("version": 1)", R"("version": 2.0)"), true,
       Rule::kVersion, ""},
      {"plan_2_as_text", Edited(plan, R"("version": 1)", R"("version": "2")"), true, Rule::kVersion,
       ""},
      {"plan_negative", Edited(plan, R"("version": 1)", R"("version": -2)"), true, Rule::kVersion,
       ""},
      {"rates_2", Edited(rates, R"("version":1)", R"("version":2)"), false, Rule::kNewerVersion,
       "2"},
      {"rates_3", Edited(rates, R"("version":1)", R"("version":3)"), false, Rule::kNewerVersion,
       "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldError* error = nullptr;
    // Both readers run on every text, and only the result chosen by is_plan is checked; both
    // results stay alive through the loop body, so the pointer into either remains valid.
    const auto read_plan = ReadPlanFile(c.text, SmallTable());
    const auto read_rates = ReadRateFile(c.text);
    error = c.is_plan ? std::get_if<FieldError>(&read_plan) : std::get_if<FieldError>(&read_rates);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->rule, c.rule);
    // Either kind of version error is reported at the "version" key.
    EXPECT_EQ(ToString(error->path), "version");
    EXPECT_EQ(error->text, c.version);
  }
}

}  // namespace
}  // namespace gjj::plan::testing

namespace gjj {
// A message that lists a choice's keys names every key of its table, so a new key cannot be
// left out of the words that reject a wrong one.
TEST(FileWordingTest, ChoiceMessagesNameEveryKeyOfTheirTable) {
  using plan::Rule;
  // Builds a rule's words with no other fields set and checks that every key of a table appears in
  // them, naming the first missing one.
  const auto names_all = [](Rule rule, const auto& keys) {
    const std::string text = plan::FileWording({.rule = rule});
    for (const auto& key : keys) {
      std::string_view k;
      // A key table may hold plain strings or pairs whose first member is the key; the branch
      // picks the key at compile time.
      if constexpr (std::is_convertible_v<decltype(key), std::string_view>)
        k = key;
      else
        k = key.first;
      if (text.find(k) == std::string::npos)
        return ::testing::AssertionFailure() << text << " lacks " << k;
    }
    return ::testing::AssertionSuccess();
  };
  // Each rule that lists choices is checked against its own table.
  EXPECT_TRUE(names_all(Rule::kKind, plan::kKindKeys));
  EXPECT_TRUE(names_all(Rule::kMethod, plan::kMethodKeys));
  EXPECT_TRUE(names_all(Rule::kTenor, plan::kTenorKeys));
  EXPECT_TRUE(names_all(Rule::kReprice, plan::kRepriceKeys));
  EXPECT_TRUE(names_all(Rule::kHome, plan::kHomeKeys));
  EXPECT_TRUE(names_all(Rule::kStrategy, plan::kStrategyKeys));
  // Two rules share the series keys, and three rate-model rules share the model keys, so a key
  // added to one table must reach every rule that lists it.
  EXPECT_TRUE(names_all(Rule::kSeries, plan::kSeriesKeys));
  EXPECT_TRUE(names_all(Rule::kSourceSeries, plan::kSeriesKeys));
  EXPECT_TRUE(names_all(Rule::kRateObject, plan::kRateModelKeys));
  EXPECT_TRUE(names_all(Rule::kNoModel, plan::kRateModelKeys));
  EXPECT_TRUE(names_all(Rule::kTwoModels, plan::kRateModelKeys));
  EXPECT_TRUE(names_all(Rule::kAction, plan::kEventActionKeys));
  EXPECT_TRUE(names_all(Rule::kAccrual, plan::kAccrualKeys));
}
}  // namespace gjj

#include "gjj/planfile/PlanWording.h"

#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj::plan {
namespace {

using namespace rules;
using std::to_string;

// Decimal places as written in Chinese ("两位小数").
std::string Places(int n) {
  static constexpr const char* kDigits[] = {"零", "一", "两", "三", "四",
                                            "五", "六", "七", "八", "九"};
  return n >= 0 && n < 10 ? kDigits[n] : to_string(n);
}

std::string DateRule(std::string_view caption) {
  return std::string(caption) + "须为 " + DateWindowText() + " 之间的日期，写作 \"YYYY-MM-DD\"";
}

std::string MoneyRule(std::string_view caption) {
  return std::string(caption) + "须为大于 0 的数，最多" + Places(kMoneyDecimals) +
         "位小数，不超过 " + to_string(kMaxAmountFen / 100) + " 元，写成字符串";
}

const std::string& SeriesKeys() {
  static const std::string keys = [] {
    std::string text;
    for (std::size_t s = 0; s < kSeriesCount; ++s)
      text += (s == 0 ? "" : "、") + std::string(SeriesKey(static_cast<Series>(s)));
    return text;
  }();
  return keys;
}

// The rule of a date field named `caption`, or, for a day the calendar does not have, that it
// does not exist.
std::string BadDate(std::string_view caption, const std::optional<Date>& date) {
  if (!date || date->ok()) return DateRule(caption);
  const bool closed = caption.ends_with("）");  // no blank after a full-width bracket
  return std::string(caption) + (closed ? "" : " ") + DateText(*date) + " 不存在：" +
         MissingDayReason(*date);
}

// The versions a reader reads: 1, or "1 或 2" / "1 至 2" up to `newest`.
std::string Versions(std::int64_t newest, const char* joint) {
  if (newest <= kFileVersion) return to_string(kFileVersion);
  // Two versions are "1 或 2"; more are a range.
  return to_string(kFileVersion) + (newest == kFileVersion + 1 ? joint : " 至 ") +
         to_string(newest);
}

// What a version-1 file may not carry, by the key it was met at.
std::string VersionKeyCaption(std::string_view key) {
  static constexpr std::pair<std::string_view, const char*> kCaptions[] = {
      {"accrual", "计息方式（accrual）"},
      {"cycle_months", "重定价周期（cycle_months）"},
      {"benchmark", "基准利率 × 倍数（benchmark）"},
      {"convert", "转换为 LPR（convert）"},
      {"prepay", "提前结清（\"prepay\": \"all\"）"},
      {"spread_bp", "带小数点的加点（spread_bp）"}};
  for (const auto& [k, caption] : kCaptions)
    if (k == key) return caption;
  return "键 “" + std::string(key) + "” ";
}

std::string Place(const FieldError& e) {
  if (e.line == 0) return {};
  return "第" + to_string(e.line) + "行第" + to_string(e.column) + "列：";
}

}  // namespace

std::string MissingDayReason(Date d) {
  if (!d.month().ok()) return "一年只有 12 个月";
  const unsigned days = static_cast<unsigned>((d.year() / d.month() / std::chrono::last).day());
  return to_string(static_cast<int>(d.year())) + " 年 " +
         to_string(static_cast<unsigned>(d.month())) + " 月只有 " + to_string(days) + " 天";
}

std::string DateWindowText() {
  return DateText(kFirstDay) + " 至 " + DateText(kLastDay);
}

std::string FileWording(const FieldError& e) {
  switch (e.rule) {
    case Rule::kUnreadable:
      return "无法读取：" + e.text;
    case Rule::kFileTooLarge:
      return "文件过大：超过 " + to_string(kMaxFileBytes >> 20) + " MiB";
    case Rule::kTooManyValues:
      return "文件内容过多：超过 " + to_string(kMaxJsonValues) + " 个值";
    case Rule::kBadUtf8:
      return Place(e) + "文本不是有效的 UTF-8";
    case Rule::kNumberRange:
      return Place(e) + "数值超出范围";
    case Rule::kEmptyFile:
      return Place(e) + "文件是空的，不是 JSON";
    case Rule::kUnfinished:
      return Place(e) + "JSON 没有写完，文件就结束了";
    case Rule::kNotJson:
      return Place(e) + "不是有效的 JSON";
    case Rule::kTooDeep:
      return Place(e) + "嵌套超过 " + to_string(kMaxJsonDepth) + " 层";
    case Rule::kNotObject:
      return "文件须为一个 JSON 对象";
    case Rule::kPlanFormat:
      return "文件格式（format）须为 \"gjj-plan\"";
    case Rule::kRatesFormat:
      return "文件格式（format）须为 \"gjj-rates\"";
    case Rule::kVersion:
      return "版本（version）须为整数 " + Versions(e.number, " 或 ");
    case Rule::kNewerVersion:
      return "此文件由较新版本的程序保存（文件版本 " + e.text + "），本程序只能读取版本 " +
             Versions(e.number, " 至 ") + " 的文件，请升级本程序";
    case Rule::kNeedsVersion2:
      return VersionKeyCaption(e.text) + "须写在版本 " + to_string(kPlanFileVersion2) +
             " 的文件中：请把版本（version）改为 " + to_string(kPlanFileVersion2);
    case Rule::kNeedsVersion3:
      return "公积金账户（" + e.text + "）须写在版本 " + to_string(kPlanFileVersion3) +
             " 的文件中：请把版本（version）改为 " + to_string(kPlanFileVersion3);
    case Rule::kUnknownKey:
      return "不允许的键 “" + e.text + "”";
    case Rule::kDuplicateKey:
      return "键 “" + e.text + "” 重复出现";
    case Rule::kMissingKey:
      return "缺少必填的键 “" + e.text + "”";
    case Rule::kName:
      return "名称（name）须为字符串";
    case Rule::kNameUtf8:
      return "名称（name）须为有效的 UTF-8 文本";
    case Rule::kStart:
      return BadDate("放款日（start）", e.date);
    case Rule::kFirstDue:
      return BadDate("首次还款日（first_due）", e.date);
    case Rule::kEventDate:
      return BadDate("事件日期（date）", e.date);
    case Rule::kParts:
      return "贷款列表（parts）须为 1 至 " + to_string(kMaxParts) + " 笔贷款的数组";
    case Rule::kPart:
      return "每笔贷款须为一个 JSON 对象";
    case Rule::kKind:
      return "类型（kind）须为 \"provident\" 或 \"commercial\"";
    case Rule::kAmount:
      return MoneyRule("金额（amount）");
    case Rule::kMonths:
      return "期数（months）须为 1 至 " + to_string(kMaxMonths) + " 的整数";
    case Rule::kMethod:
      return "还款方式（method）须为 \"installment\"（等额本息）或 \"principal\"（等额本金）";
    case Rule::kRateObject:
      return "利率（rate）须为对象：{\"fixed\": …}、{\"lpr\": …, \"spread_bp\": …, \"reprice\": "
             "…}、"
             "{\"provident\": …} 或 {\"benchmark\": …, \"factor\": …, \"reprice\": …}";
    case Rule::kNoModel:
      return "利率须有 fixed、lpr、provident、benchmark 四种之一";
    case Rule::kTwoModels:
      return "利率只能是 fixed、lpr、provident、benchmark 中的一种";
    case Rule::kPercent:
      return "年利率须为 0 至 " + to_string(kMaxRateE4 / kRateScale) + " 的百分数，最多" +
             Places(kRateDecimals) + "位小数，写成字符串";
    case Rule::kTenor:
      return "LPR 期限（lpr）须为 \"1y\" 或 \"5y\"";
    case Rule::kSpread:
      return "加点（spread_bp）须为 " + to_string(-kMaxSpreadBp) + " 至 " +
             to_string(kMaxSpreadBp) + " 的整数，单位为基点；版本 2 的文件也可写最多" +
             Places(kSpreadDecimals) + "位小数的数（如 -63.5、9.99），不用指数";
    case Rule::kReprice:
      return "重定价方式（reprice）须为 \"january\"（每年 1 月 1 日）或 "
             "\"anniversary\"（放款周年日）";
    case Rule::kHome:
      return "公积金利率（provident）须为 \"first\"（首套）或 \"second\"（二套）";
    case Rule::kEvents:
      return "事件列表（events）须为数组";
    case Rule::kEvent:
      return "每个事件须为一个 JSON 对象";
    case Rule::kAction:
      return "事件须有且只有一项操作：prepay、rate、spread_bp、convert 或 cycle_months";
    case Rule::kPartIndex:
      return "贷款序号（part）须为整数，第一笔贷款为 0";
    case Rule::kPrepay:
      return MoneyRule("提前还款金额（prepay）") + "；提前结清写作 \"all\"";
    case Rule::kStrategy:
      return "还款策略（strategy）须为 \"shorten\"（缩短年限）或 \"lower\"（减少月供）";
    case Rule::kAccrual:
      return "计息方式（accrual）须为 \"bank\"（按日计息）或 \"monthly\"（按月计息）";
    case Rule::kCycleMonths:
      return "重定价周期（cycle_months）须为 12、6 或 3（个月）";
    case Rule::kBenchmark:
      return "基准利率（benchmark）须为 \"gt5\"（5 年以上商业贷款基准利率）";
    case Rule::kFactor:
      return "倍数（factor）须为 " + FenText(kMinFactorE2) + " 至 " + FenText(kMaxFactorE2) +
             " 的数，最多" + Places(kFactorDecimals) + "位小数，写成字符串";
    case Rule::kConvertObject:
      return "转换为 LPR（convert）须为对象：{\"lpr\": …, \"reprice\": …}，可加 cycle_months、"
             "spread_bp";
    case Rule::kAccounts:
      return "公积金账户（accounts）须为 1 至 " + to_string(kMaxAccounts) +
             " 个账户的数组，第一个为借款人的";
    case Rule::kAccount:
      return "每个公积金账户须为一个 JSON 对象";
    case Rule::kWho:
      return "账户名（who）须为非空字符串";
    case Rule::kAccountOn:
      return BadDate("账户起算日（on）", e.date);
    case Rule::kMoneyOrZero:
      return "金额须为不小于 0 的数，单位为元，最多" + Places(kMoneyDecimals) + "位小数，不超过 " +
             to_string(kMaxAmountFen / 100) + " 元，写成字符串";
    case Rule::kDepositShare:
      return "缴存比例须为 0 至 " + FenText(kMaxDepositShareE4 / 100) + " 的小数，最多" +
             Places(kShareDecimals) + "位小数，写成字符串";
    case Rule::kGrowth:
      return "缴存基数年增长（growth）须为 0 至 1 的小数，最多" + Places(kShareDecimals) +
             "位小数，写成字符串";
    case Rule::kDepositDay:
      return "缴存日（deposit_day）须为 1 至 31 的整数，大于当月天数时为月末";
    case Rule::kRounding:
      return "缴存额取整（rounding）须为 \"yuan\"（每方各取整到元，四舍五入）或 \"fen\"（到分）";
    case Rule::kOffset:
      return "冲还贷（offset）须为对象，有且只有 monthly（月冲）或 yearly（年冲）之一";
    case Rule::kMonthlyObject:
      return "月冲（monthly）须为对象：{\"mode\": …, \"parts\": …}，可加 from；"
             "mode 为 fixed 时须有 amount";
    case Rule::kYearlyObject:
      return "年冲（yearly）须为对象：{\"months\": …, \"installment_first\": …, \"strategy\": "
             "…, \"min\": …, \"parts\": …}，可加 from";
    case Rule::kMonthlyMode:
      return "月冲方式（mode）须为 \"partial\"、\"all_or_nothing\"、\"fixed\" 或 "
             "\"reimburse\"";
    case Rule::kOffsetParts:
      return "冲还的贷款（parts）须为 \"provident\"（只冲公积金贷款）或 \"all\"（公积金贷款在先，"
             "再冲商业贷款）";
    case Rule::kOffsetFrom:
      return BadDate("冲还起始日（from）", e.date);
    case Rule::kOffsetMonths:
      return "年冲月份（months）须为 1 至 12 的整数组成的非空数组，每月只写一次";
    case Rule::kInstallmentFirst:
      return "先还当期（installment_first）须为 true 或 false";
    case Rule::kOffsetWithoutAccounts:
      return "冲还贷（offset）须有公积金账户（accounts）";
    case Rule::kNoDepositRate:
      return "利率表在账户起算日 " + DateText(e.date.value_or(Date{})) + " 还没有公布的利率：" +
             SeriesName(Series::Deposit);
    case Rule::kFirstDueWindow:
      return "首次还款日须晚于放款日，且不晚于放款日后两个月（" +
             DateText(e.date.value_or(Date{})) + "）";
    case Rule::kNoPublishedRate:
      return "利率表在放款日 " + DateText(e.date.value_or(Date{})) + " 还没有公布的利率：" +
             SeriesName(e.series);
    case Rule::kPartOutOfRange:
      return "贷款序号（part）须为 0 至 " + to_string(e.number - 1) +
             " 的整数，指向 parts 中的一笔贷款";
    case Rule::kEventAfterLastDue:
      return "事件日期不得晚于贷款" + to_string(e.number + 1) + "按原计划的最后还款日 " +
             DateText(e.date.value_or(Date{}));
    case Rule::kRateOnNonFixed:
      return "只有固定利率（fixed）的贷款能调整利率";
    case Rule::kSpreadOnNonLpr:
      return "只有 LPR 利率的贷款能调整加点";
    case Rule::kBenchmarkTerm:
      return "基准利率 × 倍数只用于期限超过 " + to_string((kMinBenchmarkMonths - 1) / 12) +
             " 年（" + to_string(kMinBenchmarkMonths - 1) + " 个月）的贷款";
    case Rule::kConvertBeforeStart:
      return "转换为 LPR 的日期不得早于放款日 " + DateText(e.date.value_or(Date{}));
    case Rule::kConvertNonConvertible:
      return "只有固定利率（fixed）或基准利率（benchmark）的贷款能转换为 LPR";
    case Rule::kSecondConvert:
      return "每笔贷款只能转换为 LPR 一次，此贷款已在 " + DateText(e.date.value_or(Date{})) +
             " 转换";
    case Rule::kNoReferenceLpr:
      return "利率表在 " + DateText(e.date.value_or(Date{})) + " 还没有公布的利率：" +
             SeriesName(e.series) + "，无法确定转换的参考利率";
    case Rule::kRateAfterConvert:
      return "贷款已在 " + DateText(e.date.value_or(Date{})) +
             " 转换为 LPR，此后不能再调整固定利率，请调整加点";
    case Rule::kSpreadBeforeConvert:
      return "此贷款在 " + DateText(e.date.value_or(Date{})) + " 转换为 LPR，此前不能调整加点";
    case Rule::kCycleOnNonLpr:
      return "只有 LPR 利率（或已转换为 LPR）的贷款能改重定价周期";
    case Rule::kSeries:
      return "利率序列（series）须为对象，键为 " + SeriesKeys();
    case Rule::kSeriesList:
      return "利率序列须为按日期排列的 [生效日期, 年利率] 数组";
    case Rule::kSeriesEntry:
      return "每一项须为 [生效日期, 年利率] 两个字符串";
    case Rule::kEffective:
      return BadDate("生效日期", e.date);
    case Rule::kNotAfterPrevious:
      return "生效日期须晚于上一项的 " + DateText(e.date.value_or(Date{}));
    case Rule::kSources:
      return "来源（sources）须为数组";
    case Rule::kSource:
      return "每条来源须为一个 JSON 对象";
    case Rule::kSourceSeries:
      return "来源的序列（series）须为 " + SeriesKeys() + " 之一";
    case Rule::kSourceDate:
      return BadDate("来源的日期（date）", e.date);
    case Rule::kUrl:
      return "网址（url）须为非空字符串";
    case Rule::kTitle:
      return "标题（title）须为非空字符串";
    case Rule::kCannotCompute:
      return "无法计算此方案：" + e.text;
  }
  return "不是有效的 JSON";  // not reached: every rule has its case
}

}  // namespace gjj::plan

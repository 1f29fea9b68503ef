// The rules of plan and rate fields and the words that reject them, shared by the file readers and
// the checks of plans built in a program, so every way in refuses the same things alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"
#include "gjj/planfile/PlanErrors.h"

namespace gjj::plan::rules {

inline constexpr Fen kMaxAmountFen = Fen{100'000'000'000} * 100;
inline constexpr int kMaxMonths = 1200;
// Far beyond any real combined loan; keeps a plan's rows (parts x months) within a few MiB.
inline constexpr std::size_t kMaxParts = 100;
inline constexpr std::int64_t kMaxRateE4 = 100 * kRateScale;
inline constexpr int kMaxSpreadBp = 1000;
inline constexpr int kMoneyDecimals = 2;
inline constexpr int kRateDecimals = 4;
// The largest plan or rate file read: far beyond any real plan, small enough to hold at once.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

inline bool AmountOk(Fen fen) {
  return fen > 0 && fen <= kMaxAmountFen;
}
inline bool MonthsOk(std::int64_t months) {
  return months >= 1 && months <= kMaxMonths;
}
inline bool RateOk(std::int64_t e4) {
  return e4 >= 0 && e4 <= kMaxRateE4;
}
inline bool SpreadOk(std::int64_t bp) {
  return bp >= -kMaxSpreadBp && bp <= kMaxSpreadBp;
}
// Every date written in a plan or rate file lies in 1990-01-01..2100-12-31.
bool DateOk(Date d);

// Messages for a field that breaks its own rule, whatever the way it breaks it (wrong JSON type,
// wrong form, out of range).
namespace msg {
inline constexpr const char* kNotObject = "文件须为一个 JSON 对象";
inline constexpr const char* kPlanFormat = "文件格式（format）须为 \"gjj-plan\"";
inline constexpr const char* kRatesFormat = "文件格式（format）须为 \"gjj-rates\"";
inline constexpr const char* kVersion = "版本（version）须为整数 1";
inline constexpr const char* kName = "名称（name）须为字符串";
inline constexpr const char* kNameUtf8 = "名称（name）须为有效的 UTF-8 文本";
inline constexpr const char* kStart =
    "放款日（start）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\"";
inline constexpr const char* kFirstDue =
    "首次还款日（first_due）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\"";
inline constexpr const char* kEventDate =
    "事件日期（date）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\"";
inline constexpr const char* kParts = "贷款列表（parts）须为 1 至 100 笔贷款的数组";
inline constexpr const char* kPart = "每笔贷款须为一个 JSON 对象";
inline constexpr const char* kKind = "类型（kind）须为 \"provident\" 或 \"commercial\"";
inline constexpr const char* kAmount =
    "金额（amount）须为大于 0 的数，最多两位小数，不超过 100000000000 元，写成字符串";
inline constexpr const char* kMonths = "期数（months）须为 1 至 1200 的整数";
inline constexpr const char* kMethod =
    "还款方式（method）须为 \"installment\"（等额本息）或 \"principal\"（等额本金）";
inline constexpr const char* kRateObject =
    "利率（rate）须为对象：{\"fixed\": …}、{\"lpr\": …, \"spread_bp\": …, \"reprice\": …} 或 "
    "{\"provident\": …}";
inline constexpr const char* kNoModel = "利率须有 fixed、lpr、provident 三种之一";
inline constexpr const char* kTwoModels = "利率只能是 fixed、lpr、provident 中的一种";
inline constexpr const char* kPercent = "年利率须为 0 至 100 的百分数，最多四位小数，写成字符串";
inline constexpr const char* kTenor = "LPR 期限（lpr）须为 \"1y\" 或 \"5y\"";
inline constexpr const char* kSpread = "加点（spread_bp）须为 -1000 至 1000 的整数，单位为基点";
inline constexpr const char* kReprice =
    "重定价方式（reprice）须为 \"january\"（每年 1 月 1 日）或 \"anniversary\"（放款周年日）";
inline constexpr const char* kHome =
    "公积金利率（provident）须为 \"first\"（首套）或 \"second\"（二套）";
inline constexpr const char* kEvents = "事件列表（events）须为数组";
inline constexpr const char* kEvent = "每个事件须为一个 JSON 对象";
inline constexpr const char* kAction = "事件须有且只有一项操作：prepay、rate 或 spread_bp";
inline constexpr const char* kPartIndex = "贷款序号（part）须为整数，第一笔贷款为 0";
inline constexpr const char* kPrepay =
    "提前还款金额（prepay）须为大于 0 的数，最多两位小数，不超过 100000000000 元，写成字符串";
inline constexpr const char* kStrategy =
    "还款策略（strategy）须为 \"shorten\"（缩短年限）或 \"lower\"（减少月供）";
inline constexpr const char* kRateOnNonFixed = "只有固定利率（fixed）的贷款能调整利率";
inline constexpr const char* kSpreadOnNonLpr = "只有 LPR 利率的贷款能调整加点";

inline constexpr const char* kSeries =
    "利率序列（series）须为对象，键为 lpr_1y、lpr_5y、provident_first_le5、provident_first_gt5、"
    "provident_second_le5、provident_second_gt5";
inline constexpr const char* kSeriesList = "利率序列须为按日期排列的 [生效日期, 年利率] 数组";
inline constexpr const char* kSeriesEntry = "每一项须为 [生效日期, 年利率] 两个字符串";
inline constexpr const char* kEffective =
    "生效日期须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\"";
inline constexpr const char* kSources = "来源（sources）须为数组";
inline constexpr const char* kSource = "每条来源须为一个 JSON 对象";
inline constexpr const char* kSourceSeries =
    "来源的序列（series）须为 lpr_1y、lpr_5y、provident_first_le5、provident_first_gt5、"
    "provident_second_le5、provident_second_gt5 之一";
inline constexpr const char* kSourceDate =
    "来源的日期（date）须为 1990-01-01 至 2100-12-31 之间的日期，写作 \"YYYY-MM-DD\"";
inline constexpr const char* kUrl = "网址（url）须为非空字符串";
inline constexpr const char* kTitle = "标题（title）须为非空字符串";

std::string UnknownKey(std::string_view key);
std::string DuplicateKey(std::string_view key);
std::string MissingKey(std::string_view key);
std::string FirstDueWindow(Date latest);
std::string NoPublishedRate(Series series, Date start);
std::string PartOutOfRange(std::size_t parts);
std::string EventAfterLastDue(int part, Date last_due);
std::string NotAfterPrevious(Date previous);
// Why the date `d` breaks `rule`, one of the date rules above (each begins with its field's
// caption and "须为"): a day the calendar does not have is said so, anything else gets the rule.
//   (kStart, 2023-02-29) -> "放款日（start）2023-02-29 不存在：2023 年 2 月只有 28 天"
//   (kEffective, 2024-13-01) -> "生效日期 2024-13-01 不存在：一年只有 12 个月"
//   (kStart, 1989-12-31) -> kStart
std::string BadDate(std::string_view rule, Date d);
}  // namespace msg

// The key of a series in a rate file ("lpr_5y") and back.
std::string_view SeriesKey(Series s);
std::optional<Series> SeriesFromKey(std::string_view key);
// "5 年期 LPR", "首套公积金贷款利率（5 年以上）".
std::string SeriesName(Series s);

std::string Index(std::string_view path, std::size_t k);         // "parts" -> "parts[2]"
std::string Child(std::string_view path, std::string_view key);  // "parts[2]" -> "parts[2].rate"

// Which fields of a plan could be read. A check that needs a field that could not be read is left
// out: that field has an error of its own.
struct PlanReadable {
  struct PartFields {
    bool months = true;
    bool rate = true;
  };
  struct EventFields {
    bool date = true;
    bool part = true;
    bool action = true;
  };
  bool start = true;
  bool first_due = true;
  bool parts = true;               // the list itself, so the number of parts is known
  std::vector<PartFields> part;    // by part index; missing entries count as readable
  std::vector<EventFields> event;  // by event index
};

// CrossCheckPlan on what could be read.
std::vector<FieldError> CrossCheck(const Plan& plan, const RateTable& rates,
                                   const PlanReadable& readable);

}  // namespace gjj::plan::rules

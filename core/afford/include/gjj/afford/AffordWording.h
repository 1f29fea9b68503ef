// How the answer's figures are worded, shared by the command line and the planner window.
#pragma once

#include <string>

#include "gjj/afford/Afford.h"
#include "gjj/plan/PlanText.h"

namespace gjj::afford {

inline constexpr const char* kEstimateNote = "估算，不是审批结果";

// "30 年 5 个月".
std::string MonthsText(int months);
// "标题 URL（发布于 2025-03-16）".
std::string SourceText(const Source& source);
// The words the command line and 能贷多少 share for an answer.
inline constexpr const char* kUnknownWords = "未知";
inline constexpr const char* kBindingWords = "← 最低";
inline constexpr const char* kQuotaIncompleteWords = "（不完整：有未知的限额）";
inline constexpr const char* kPriceIncompleteWords = "（不完整）";
inline constexpr const char* kDeedTaxUnknownWords = "未知（未给面积）";
inline constexpr const char* kNextStepWords = "再高 1000 元即受限于：";

// "城市上限".
std::string LimitName(LimitKind kind);
// How a limit was computed: "一人缴存、首套上限，加成 multi_child（比例相加，共 +50.00%）",
// "86000.50 × 16 × 1.00"; "" when it was not. Money is written by `money` (a window groups it).
std::string BasisText(const Limit& limit, std::string (*money)(Fen) = plan::FenText);
// What the term limit stands on: "退休年龄 63 年 0 个月，到期年龄 68 年 0 个月，放款时 36 年 8
// 个月", "贷款到期年龄 68 岁，放款时 …", the borrower named when it is not the main one.
std::string TermBasisText(const Answer& answer);
// What a failing check of the price search means: "现金（首付比例与契税）".
std::string BindText(Bind bind);
// A check's outcome: "通过" or `failed`.
std::string Passed(bool ok, const char* failed = "未通过");
// "深圳规则，2025-03-24 起施行" (with its last day when it has one), or the national rule's words
// without a city or when the city's rule has ended.
std::string RuleText(const Household& household, const CityRule* rule);
// How old the rule in force is on `today`: "已施行 1 年 2 个月"; "尚未施行" before it.
std::string RuleAgeText(const CityRule* rule, Date today);

}  // namespace gjj::afford

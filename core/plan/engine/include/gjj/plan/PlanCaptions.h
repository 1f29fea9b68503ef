// The words every view of a plan uses (the command line, the planner window, their exports), in
// one place so the views do not drift apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanResult.h"
#include "gjj/plan/PlanTypes.h"

namespace gjj::plan {

inline constexpr KeyEntry<PartKind> kKindCaptions[] = {{"公积金", PartKind::Provident},
                                                       {"商业", PartKind::Commercial}};
inline constexpr KeyEntry<Method> kMethodCaptions[] = {{"等额本息", Method::Installment},
                                                       {"等额本金", Method::Principal}};
inline constexpr KeyEntry<Strategy> kStrategyCaptions[] = {{"缩短年限", Strategy::Shorten},
                                                           {"减少月供", Strategy::Lower}};
inline constexpr KeyEntry<Accrual> kAccrualCaptions[] = {{"按日计息", Accrual::Bank},
                                                         {"按月计息", Accrual::Monthly}};
// The LPR a part follows and the day it reprices on, in the order every list offers them: the
// 5-year LPR first, as most housing loans follow it.
inline constexpr KeyEntry<LprTenor> kTenorCaptions[] = {{"5 年期 LPR", LprTenor::FiveYear},
                                                        {"1 年期 LPR", LprTenor::OneYear}};
inline constexpr KeyEntry<Reprice> kRepriceCaptions[] = {{"每年 1 月 1 日", Reprice::January},
                                                         {"放款周年日", Reprice::Anniversary}};
// The words of the models and actions of version 2 of the plan files.
inline constexpr const char* kBenchmarkCaption = "基准利率 × 倍数";
inline constexpr const char* kConvertCaption = "转换为 LPR";
inline constexpr const char* kSettleCaption = "提前结清";
inline constexpr const char* kCycleCaption = "重定价周期";
// Where the accrual is named in a plan's header: "计息方式：按日计息".
inline constexpr const char* kAccrualLabel = "计息方式";

// The tables hold string literals, so data() is a terminated C string.
inline constexpr const char* KindCaption(PartKind kind) {
  return KeyOf(kKindCaptions, kind).data();
}
inline constexpr const char* MethodCaption(Method method) {
  return KeyOf(kMethodCaptions, method).data();
}
inline constexpr const char* StrategyCaption(Strategy strategy) {
  return KeyOf(kStrategyCaptions, strategy).data();
}
inline constexpr const char* AccrualCaption(Accrual accrual) {
  return KeyOf(kAccrualCaptions, accrual).data();
}
inline constexpr const char* TenorCaption(LprTenor tenor) {
  return KeyOf(kTenorCaptions, tenor).data();
}
inline constexpr const char* RepriceCaption(Reprice reprice) {
  return KeyOf(kRepriceCaptions, reprice).data();
}
inline constexpr const char* AccrualKey(Accrual accrual) {
  return KeyOf(kAccrualKeys, accrual).data();
}
inline constexpr const char* KindKey(PartKind kind) {
  return KeyOf(kKindKeys, kind).data();
}
inline constexpr const char* MethodKey(Method method) {
  return KeyOf(kMethodKeys, method).data();
}
// Parts are numbered from 1 for people: "贷款1", "贷款2".
inline std::string PartCaption(int part) {
  return "贷款" + std::to_string(part + 1);
}

// A row's note in words: "提前还款 贷款2 200000.00 缩短年限", "利率调整 贷款2 3.35% → 3.10%";
// a prepayment applied between due dates names its day ("提前还款 贷款2 200000.00 缩短年限
// 2024-05-10"), and a settlement says so ("提前结清 贷款2 512345.67 2024-05-10").
std::string NoteText(const RowNote& note);

}  // namespace gjj::plan

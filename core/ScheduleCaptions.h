// The captions every view of a schedule uses: the table, the command line, the export, the
// printout and the chart. One place, so that no view drifts from the others.
#pragma once

#include "Schedule.h"

namespace gjj {

// The five schedule columns, in order (UTF-8).
inline constexpr const char* kScheduleColumnCaptions[] = {"期次", "偿还本息", "偿还利息",
                                                          "偿还本金", "剩余本金"};
inline constexpr int kScheduleColumnCaptionCount = 5;

// The summary values, without the panel's trailing "：".
inline constexpr const char* kTotalInterestCaption = "利息总额";
inline constexpr const char* kTotalRepaymentCaption = "还款总额";
inline constexpr const char* kDeclineCaption = "每月递减";

// "每期月供" for equal installments, "首月月供" (the first payment) for equal principal.
inline constexpr const char* PaymentCaption(RepaymentMethod method) {
  return method == RepaymentMethod::kEqualInstallment ? "每期月供" : "首月月供";
}

// "等额本息" or "等额本金".
inline constexpr const char* MethodCaption(RepaymentMethod method) {
  return method == RepaymentMethod::kEqualInstallment ? "等额本息" : "等额本金";
}

}  // namespace gjj

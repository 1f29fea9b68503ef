// A plan made from the calculator's inputs, for "在贷款方案中打开…": one part with the amount in
// 万元, the term in months, the fixed annual rate and the method, paid out on `today`.
#pragma once

#include <QString>

#include "gjj/plan/PlanTypes.h"

namespace gjj {

struct CalculatorInputs {
  QString loan;    // 万元, as typed
  QString months;  // as typed
  QString rate;    // annual percent, as typed
  bool equal_principal = false;
};

// A field that is not a number the plan can hold is left at 0, so the planner opens with that
// field marked rather than not at all.
//   {"60", "240", "3.25", false} -> one part of 600000.00 yuan, 240 months, 3.25 %, 等额本息
plan::Plan PlanFromCalculator(const CalculatorInputs& inputs, plan::Date today);

// Why the inputs would seed no usable plan, for the tooltip of the disabled menu entry; empty
// when every field is one a plan holds (the same reading as PlanFromCalculator's).
//   {"60", "240", "3.25"} -> "";  {"60", "1201", "3.25"} -> "……贷款方案的期限最长 1200 个月……"
QString CalculatorSeedProblem(const CalculatorInputs& inputs);

}  // namespace gjj

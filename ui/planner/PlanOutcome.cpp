#include "PlanOutcome.h"

#include <QString>
#include <cstring>
#include <exception>

#include "gjj/plan/PlanEngine.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj {

PlanOutcome EvaluatePlan(const plan::Plan& plan, const plan::RateTable& rates) {
  PlanOutcome outcome;
  outcome.errors = plan::CheckPlanFields(plan);
  if (outcome.errors.empty()) outcome.errors = plan::CrossCheckPlan(plan, rates);
  if (!outcome.errors.empty()) return outcome;
  try {
    outcome.result = std::make_shared<const plan::PlanResult>(plan::RunPlan(plan, rates));
    plan::Plan without = plan;
    std::erase_if(without.events, [](const plan::Event& e) {
      return std::holds_alternative<plan::Prepay>(e.action);
    });
    outcome.baseline =
        without.events.size() == plan.events.size()
            ? outcome.result
            : std::make_shared<const plan::PlanResult>(plan::RunPlan(without, rates));
  } catch (const std::exception& e) {
    outcome.errors.push_back({"", std::string("无法计算此方案：") + e.what()});
  }
  return outcome;
}

QString PlannerMessage(const plan::FieldError& error) {
  namespace msg = plan::rules::msg;
  // Rule messages of the file format, by their exact text, and how the window says them.
  static const std::pair<const char*, const char*> kWindowWords[] = {
      {msg::kAmount, "金额须大于 0，最多两位小数（元），不超过 1000 亿元"},
      {msg::kPrepay, "提前还款金额须大于 0，最多两位小数（元），不超过 1000 亿元"},
      {msg::kMonths, "期限须为 1 至 1200 个月（100 年）"},
      {msg::kPercent, "年利率须为 0 至 100 之间的百分数，最多四位小数"},
      {msg::kSpread, "加点须为 -1000 至 1000 基点"},
      {msg::kStart, "放款日须在 1990-01-01 至 2100-12-31 之间"},
      {msg::kFirstDue, "首次还款日须在 1990-01-01 至 2100-12-31 之间"},
      {msg::kEventDate, "事件日期须在 1990-01-01 至 2100-12-31 之间"},
      {msg::kParts, "方案须有 1 至 100 笔贷款"},
      {msg::kNameUtf8, "名称含有无效的字符"},
  };
  for (const auto& [rule, words] : kWindowWords) {
    if (error.message == rule) return QString::fromUtf8(words);
  }
  return QString::fromStdString(error.message);
}

}  // namespace gjj

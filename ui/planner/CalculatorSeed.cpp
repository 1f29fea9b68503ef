#include "CalculatorSeed.h"

#include <QStringList>
#include <optional>

#include "PlanFigures.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj {

namespace {

// The months as PlanFromCalculator reads them; nullopt for a text that is no integer.
std::optional<long long> Months(const QString& text) {
  bool ok = false;
  const long long months = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<long long>(months) : std::nullopt;
}

}  // namespace

QString CalculatorSeedProblem(const CalculatorInputs& inputs) {
  namespace rules = plan::rules;
  QStringList why;
  const auto fen = WanTextToFen(inputs.loan);
  if (!fen || !rules::AmountOk(*fen)) {
    why << QStringLiteral("贷款金额须为大于 0 的数（万元），最多六位小数，不超过 1000 亿元");
  }
  const auto months = Months(inputs.months);
  if (months && *months > rules::kMaxMonths) {
    why << QStringLiteral("贷款方案的期限最长 %1 个月（100 年），这里是 %2 个月")
               .arg(rules::kMaxMonths)
               .arg(*months);
  } else if (!months || !rules::MonthsOk(*months)) {
    why << QStringLiteral("贷款期限须为 1 至 %1 的整数（月）").arg(rules::kMaxMonths);
  }
  const auto rate = PercentTextToRate(inputs.rate);
  if (!rate || !rules::RateOk(rate->e4)) {
    why << QStringLiteral("贷款利率须为 0 至 100 之间的百分数，最多四位小数");
  }
  return why.join(QChar(u'\n'));
}

plan::Plan PlanFromCalculator(const CalculatorInputs& inputs, plan::Date today) {
  plan::Part part;
  part.kind = plan::PartKind::Commercial;
  part.amount = WanTextToFen(inputs.loan).value_or(0);
  bool ok = false;
  const int months = inputs.months.trimmed().toInt(&ok);
  part.months = ok ? months : 0;
  part.method = inputs.equal_principal ? plan::Method::Principal : plan::Method::Installment;
  part.rate = plan::FixedRate{PercentTextToRate(inputs.rate).value_or(plan::Rate{0})};
  return plan::defaults::NewPlan(today, {part});
}

}  // namespace gjj

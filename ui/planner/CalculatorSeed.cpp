#include "CalculatorSeed.h"

#include "PlanFigures.h"

namespace gjj {

plan::Plan PlanFromCalculator(const CalculatorInputs& inputs, plan::Date today) {
  plan::Part part;
  part.kind = plan::PartKind::Commercial;
  part.amount = WanTextToFen(inputs.loan).value_or(0);
  bool ok = false;
  const int months = inputs.months.trimmed().toInt(&ok);
  part.months = ok ? months : 0;
  part.method = inputs.equal_principal ? plan::Method::Principal : plan::Method::Installment;
  part.rate = plan::FixedRate{PercentTextToRate(inputs.rate).value_or(plan::Rate{0})};
  plan::Plan plan;
  plan.start = today;
  plan.parts.push_back(part);
  return plan;
}

}  // namespace gjj

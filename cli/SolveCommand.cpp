#include "SolveCommand.h"

#include <string>
#include <utility>
#include <vector>

#include "CsvText.h"
#include "ExitCodes.h"
#include "PlanWriters.h"
#include "TextEscapes.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/rates/RateLayers.h"

namespace gjj::cli {
namespace {

using plan::Fen;
using plan::Rate;

// A value that cannot be used, with the field it belongs to; caught once, in RunSolveCommand.
struct Rejection {
  std::string field;
  std::string message;
};

const std::string kMoneyForm = "写成元，最多两位小数（如 5000 或 5307.27）";

// Yuan as decimal text, read exactly into fen: at most two decimals, no sign or exponent. A loan
// amount (`loan`) is more than 0 and within a plan's limit; a budget need only fit in 64 bits.
Fen ReadMoney(const std::string& text, const char* field, bool loan) {
  const auto fen = plan::ParseScaled(text, plan::rules::kMoneyDecimals);
  if (!fen || (loan && (*fen == 0 || *fen > plan::rules::kMaxAmountFen)))
    throw Rejection{field, "“" + text + "”不是可用的金额：" + kMoneyForm +
                               (loan ? "，大于 0，不超过 " +
                                           std::to_string(plan::rules::kMaxAmountFen / 100) + " 元"
                                     : "")};
  return *fen;
}

int ReadMonths(const std::string& text) {
  const auto months = plan::ParseScaled(text, 0);
  if (!months || !plan::rules::MonthsOk(*months))
    throw Rejection{"months", "“" + text + "”不是可用的期数：1 到 " +
                                  std::to_string(plan::rules::kMaxMonths) + " 的整数（月）"};
  return static_cast<int>(*months);
}

plan::Method ReadMethod(const std::optional<std::string>& text) {
  if (!text || *text == "installment") return plan::Method::Installment;
  if (*text == "principal") return plan::Method::Principal;
  throw Rejection{"method",
                  "“" + *text + "”不是还款方式：installment（等额本息）或 principal（等额本金）"};
}

Fen ReadStep(const std::optional<std::string>& text) {
  if (!text) return plan::kDefaultAmountStep;
  for (const Fen step : plan::kAmountSteps)
    if (*text == std::to_string(step / 100)) return step;
  throw Rejection{"step", "“" + *text + "”不是可用的金额步长：1、100、1000 或 10000（元）"};
}

// What the rate options say, before the table is consulted.
struct RateChoice {
  plan::RateModel model;
  std::optional<plan::Date> start;
};

RateChoice ReadRateChoice(const SolveOptions& o) {
  RateChoice choice;
  if (o.start) {
    const auto day = plan::ParseDate(*o.start);
    if (!day || !plan::rules::DateOk(*day))
      throw Rejection{"start", "“" + *o.start + "”不是可用的日期：写成 YYYY-MM-DD，在 " +
                                   plan::DateText(plan::rules::kFirstDay) + " 到 " +
                                   plan::DateText(plan::rules::kLastDay) + " 之间"};
    choice.start = *day;
  }
  if (o.rate) {
    const auto e4 = plan::ParseScaled(*o.rate, plan::rules::kRateDecimals);
    if (!e4 || !plan::rules::RateOk(*e4))
      throw Rejection{"rate", "“" + *o.rate + "”不是可用的年利率：0 到 100 的百分数，最多四位小数"};
    choice.model = plan::FixedRate{Rate{*e4}};
  } else if (o.lpr) {
    plan::LprRate lpr;
    if (*o.lpr == "5y") {
      lpr.tenor = plan::LprTenor::FiveYear;
    } else if (*o.lpr == "1y") {
      lpr.tenor = plan::LprTenor::OneYear;
    } else {
      throw Rejection{"lpr", "“" + *o.lpr + "”不是 LPR 期限：5y 或 1y"};
    }
    if (o.spread_bp) {
      const auto e4 = plan::rules::ParseSpreadE4(*o.spread_bp);
      if (!e4 || !plan::rules::SpreadE4Ok(*e4))
        throw Rejection{"spread_bp", "“" + *o.spread_bp + "”不是可用的加点：-" +
                                         std::to_string(plan::rules::kMaxSpreadBp) + " 到 " +
                                         std::to_string(plan::rules::kMaxSpreadBp) +
                                         " 个基点，最多两位小数"};
      lpr.spread_e4 = *e4;
    }
    if (o.reprice && *o.reprice == "anniversary") {
      lpr.reprice = plan::Reprice::Anniversary;
    } else if (o.reprice && *o.reprice != "january") {
      throw Rejection{"reprice", "“" + *o.reprice + "”不是重定价方式：january 或 anniversary"};
    }
    choice.model = lpr;
  } else if (o.provident) {
    plan::ProvidentRate provident;
    if (*o.provident == "second") {
      provident.home = plan::Home::Second;
    } else if (*o.provident != "first") {
      throw Rejection{"provident",
                      "“" + *o.provident + "”不是公积金利率：first（首套）或 second（二套）"};
    }
    choice.model = provident;
  }
  return choice;
}

// A question the core could not answer, worded for the command line.
Rejection Refusal(const plan::SolveFailure& failure) {
  using Kind = plan::SolveFailure::Kind;
  switch (failure.kind) {
    case Kind::kNoRate:
      return {"start", "利率表中没有 " + plan::DateText(failure.start) + " 适用的利率"};
    case Kind::kRateOverCap:
      return {"start", "利率表在 " + plan::DateText(failure.start) + " 的利率超过 100%"};
    case Kind::kNoTermFits:
      break;
  }
  const std::string terms = failure.whole_years
                                ? "1 到 " + std::to_string(plan::rules::kMaxMonths / 12) + " 年"
                                : "1 到 " + std::to_string(plan::rules::kMaxMonths) + " 个月";
  return {"budget", "月供预算 " + plan::FenText(failure.budget) + " 元不够：" + terms +
                        "中没有首期月供不超过它的期限"};
}

// The part the options describe, with the day its rate is read on (any day for a fixed rate).
struct Question {
  plan::Part part;
  plan::Date start;
};
Question QuestionOf(const RateChoice& choice, plan::Fen amount, int months, plan::Method method) {
  return {plan::Part{.kind = plan::PartKind::Commercial,
                     .amount = amount,
                     .months = months,
                     .method = method,
                     .rate = choice.model},
          choice.start.value_or(plan::rules::kFirstDay)};
}

plan::SolvedPart Solved(const Question& q, Fen budget, plan::Unknown unknown,
                        const plan::RateTable& table, plan::SolveSettings settings) {
  auto solved = plan::SolvePart(q.part, q.start, budget, unknown, table, settings);
  if (const auto* failure = std::get_if<plan::SolveFailure>(&solved)) throw Refusal(*failure);
  return std::get<plan::SolvedPart>(solved);
}

// The answer as named figures in a fixed order: JSON members, table lines, CSV columns.
struct Figure {
  const char* key;
  const char* caption;
  std::string text;  // as shown in the table and the CSV
  std::string json;  // the JSON value
};

Figure MoneyFigure(const char* key, const char* caption, Fen fen) {
  return {key, caption, plan::FenText(fen), JsonString(plan::FenText(fen))};
}
Figure RateFigure(const char* key, const char* caption, Rate rate) {
  return {key, caption, plan::RateText(rate), JsonString(plan::RateText(rate))};
}
Figure IntFigure(const char* key, const char* caption, long value) {
  return {key, caption, std::to_string(value), std::to_string(value)};
}

std::string Written(OutputFormat format, const std::vector<Figure>& figures) {
  std::string out;
  switch (format) {
    case OutputFormat::kJson:
      for (const Figure& f : figures)
        out += std::string(out.empty() ? "{" : ",") + "\"" + f.key + "\":" + f.json;
      return out + "}\n";
    case OutputFormat::kCsv: {
      std::string values;
      for (const Figure& f : figures) {
        out += (out.empty() ? "" : ",") + CsvField(f.caption);
        values += (values.empty() ? "" : ",") + CsvField(f.text);
      }
      return out + "\n" + values + "\n";
    }
    case OutputFormat::kTable:
      break;
  }
  std::size_t width = 0;
  for (const Figure& f : figures) width = std::max(width, DisplayWidth(f.caption));
  for (const Figure& f : figures) {
    std::string line = f.caption + std::string(width - DisplayWidth(f.caption) + 2, ' ') + f.text;
    while (line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// The figures every answer shows of its rate and method.
void AddTerms(std::vector<Figure>& figures, plan::Method method, const RateChoice& choice) {
  figures.push_back(
      {"method", "还款方式", plan::MethodCaption(method), JsonString(plan::MethodKey(method))});
  figures.push_back({"start", "放款日", choice.start ? plan::DateText(*choice.start) : "",
                     choice.start ? JsonString(plan::DateText(*choice.start)) : "null"});
}

std::vector<Figure> SolveAmountFigures(const SolveOptions& o, const plan::RateTable& table) {
  const Fen budget = ReadMoney(*o.budget, "budget", false);
  const int months = ReadMonths(*o.months);
  const plan::Method method = ReadMethod(o.method);
  const Fen step = ReadStep(o.step);
  const RateChoice choice = ReadRateChoice(o);
  const plan::SolvedPart solved = Solved(QuestionOf(choice, 0, months, method), budget,
                                         plan::Unknown::kAmount, table, {.step = step});
  std::vector<Figure> figures{
      {"solve", "求解", "贷款金额", "\"amount\""},
      MoneyFigure("amount", "贷款金额", solved.part.amount),
      MoneyFigure("first_payment", "首期月供", solved.payment),
      solved.next_payment ? MoneyFigure("next_payment", "多一档的首期月供", *solved.next_payment)
                          : Figure{"next_payment", "多一档的首期月供", "", "null"},
      MoneyFigure("budget", "月供预算", budget),
      MoneyFigure("step", "金额步长", step),
      IntFigure("months", "期数", months),
      RateFigure("rate", "年利率（%）", solved.rate)};
  AddTerms(figures, method, choice);
  return figures;
}

std::vector<Figure> SolveMonthsFigures(const SolveOptions& o, const plan::RateTable& table) {
  const Fen amount = ReadMoney(*o.amount, "amount", true);
  const Fen budget = ReadMoney(*o.budget, "budget", false);
  const plan::Method method = ReadMethod(o.method);
  const RateChoice choice = ReadRateChoice(o);
  const plan::SolvedPart solved =
      Solved(QuestionOf(choice, amount, plan::rules::kMaxMonths, method), budget,
             plan::Unknown::kMonths, table, {.whole_years = o.years});
  std::vector<Figure> figures{
      {"solve", "求解", "期限", "\"months\""},
      IntFigure("months", "期数", solved.part.months),
      MoneyFigure("first_payment", "首期月供", solved.payment),
      MoneyFigure("budget", "月供预算", budget),
      MoneyFigure("amount", "贷款金额", amount),
      {"whole_years", "按整年", o.years ? "是" : "否", o.years ? "true" : "false"},
      RateFigure("rate", "年利率（%）", solved.rate)};
  AddTerms(figures, method, choice);
  return figures;
}

std::vector<Figure> SolveRateFigures(const SolveOptions& o, const plan::RateTable& table) {
  const Fen amount = ReadMoney(*o.amount, "amount", true);
  const int months = ReadMonths(*o.months);
  const Fen fee = o.fee ? ReadMoney(*o.fee, "fee", false) : 0;
  const plan::Method method = ReadMethod(o.method);
  if (fee >= amount)
    throw Rejection{
        "fee", "费用 " + plan::FenText(fee) + " 元应小于贷款金额 " + plan::FenText(amount) + " 元"};
  RateChoice choice;
  Fen payment = 0;
  if (o.payment) {
    payment = ReadMoney(*o.payment, "payment", false);
  } else {  // the full loan's own payment at the rate given
    choice = ReadRateChoice(o);
    const Question q = QuestionOf(choice, amount, months, method);
    auto rate = plan::RateToSolve(q.part.rate, months, q.start, table);
    if (const auto* failure = std::get_if<plan::SolveFailure>(&rate)) throw Refusal(*failure);
    payment = plan::FirstPayment(amount, months, method, std::get<Rate>(rate));
  }
  const Fen received = amount - fee;
  const auto rate = plan::SolveRate(received, months, method, payment);
  if (!rate)
    throw Rejection{"payment",
                    "月供 " + plan::FenText(payment) + " 元不够：利率为 0 时首期月供已是 " +
                        plan::FenText(plan::FirstPayment(received, months, method, Rate{0})) +
                        " 元"};
  std::vector<Figure> figures{
      {"solve", "求解", "年利率", "\"rate\""},
      RateFigure("rate", "年利率（%）", *rate),
      MoneyFigure("first_payment", "首期月供", plan::FirstPayment(received, months, method, *rate)),
      MoneyFigure("payment", "月供", payment),
      MoneyFigure("amount", "贷款金额", amount),
      MoneyFigure("fee", "费用", fee),
      MoneyFigure("received", "实收金额", received),
      IntFigure("months", "期数", months)};
  AddTerms(figures, method, choice);
  return figures;
}

CommandOutput Rejected(const SolveOptions& options, const Rejection& rejection) {
  if (options.format == OutputFormat::kJson)
    return {kFieldRejected, PlanErrorJson(rejection.field, rejection.message), ""};
  return {kFieldRejected, "",
          rejection.field.empty() ? rejection.message : rejection.field + ": " + rejection.message};
}

}  // namespace

CommandOutput RunSolveCommand(const SolveOptions& options, const RatePlaces& places) {
  // The table is read when a rate comes from it or a file was named for it, as a plan reads it.
  plan::RateTable table;
  if (options.lpr || options.provident || options.rates) {
    auto rates = plan::ReadRateLayers(RateLayersFor(options.rates, places));
    if (const auto* error = std::get_if<plan::RateLayerError>(&rates))
      return Rejected(options,
                      {plan::ToString(error->error.path), plan::RateLayerErrorText(*error)});
    table = std::move(std::get<plan::LayeredRates>(rates).table);
  }
  try {
    std::vector<Figure> figures;
    switch (options.unknown) {
      case SolveFor::kAmount:
        figures = SolveAmountFigures(options, table);
        break;
      case SolveFor::kMonths:
        figures = SolveMonthsFigures(options, table);
        break;
      case SolveFor::kRate:
        figures = SolveRateFigures(options, table);
        break;
    }
    return {kOk, Written(options.format, figures), ""};
  } catch (const Rejection& rejection) {
    return Rejected(options, rejection);
  }
}

}  // namespace gjj::cli

/*
 * Builds the Chinese message for each AffordError raised while reading a quota table or household
 * file. FileWording switches on the error's rule and fills the message from the error's fields.
 * text carries a key, tag, city or stacking mode; number and limit carry counts; date and
 * other_date carry dates; kind picks the value wording; document holds a nested plan-file parse
 * error. ValueKindWords words the form a rule value must take and serves both the kValue and
 * kSetValue rules. Several limits in the messages are built from the plan and afford constants, so
 * the wording moves with them.
 */
#include "gjj/afford/AffordFileWording.h"

#include "gjj/afford/Afford.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::afford {
namespace {

using std::to_string;

// Shared by the kMoney value kind and the kMoney rule, so both describe money text the same way.
constexpr const char* kMoneyWords = "须为以元计的金额文本，如 \"86000.50\"（最多两位小数）";

// The date format requirement followed by plan::DateWindowText; kPublished appends the null option
// to it.
std::string DateWords() {
  return "须为 YYYY-MM-DD 形式的日期，" + plan::DateWindowText();
}

// A date field's rule, or, for a day the calendar does not have, that it does not exist.
std::string BadDate(const AffordError& e, const std::string& words) {
  // Falls back to the rule's wording when no date was captured or the captured date is valid. Only
  // a parsed but impossible calendar day, such as a 31st in a 30-day month, gets the
  // does-not-exist message with plan::MissingDayReason.
  if (!e.date || e.date->ok()) return words;
  return plan::DateText(*e.date) + " 不存在：" + plan::MissingDayReason(*e.date);
}

// low is the smallest accepted count: 1 for loan terms and the kMonths value kind, 0 for
// contribution months. The top is always plan::rules::kMaxMonths.
std::string MonthsWords(int low) {
  return "须为 " + to_string(low) + " 至 " + to_string(plan::rules::kMaxMonths) + " 的整数（月）";
}

}  // namespace

// kPercent breaks out of the switch, so the percent wording after it is both that kind's message
// and the fallback for a kind value no case names.
std::string ValueKindWords(ValueKind kind) {
  switch (kind) {
    case ValueKind::kMoney:
      return kMoneyWords;
    case ValueKind::kUnit:
      return "须为大于 0 的金额文本，如 \"1000\"";
    case ValueKind::kRatio:
      // The ratio ceiling is shown as kMaxRatio divided by kRatioOne, i.e. in whole units rather
      // than in the stored scale.
      return "须为比例文本，如 \"0.40\"（最多六位小数，不大于 " + to_string(kMaxRatio / kRatioOne) +
             "）";
    case ValueKind::kShare:
      return "须为 0 至 1 的比例文本，如 \"0.40\"（最多六位小数）";
    case ValueKind::kMonths:
      return MonthsWords(1);
    case ValueKind::kYears:
      return "须为 0 至 " + to_string(kMaxYearsAfterRetirement) + " 的整数（年）";
    case ValueKind::kStacking:
      return "须为 \"additive\"、\"multiplicative\" 或 \"amount\"";
    case ValueKind::kBasis:
      return "须为 \"income\" 或 \"base\"";
    case ValueKind::kForm:
      return "须为 \"linear\" 或 \"annuity\"";
    case ValueKind::kAge:
      return "须为 " + to_string(kMinMaturityAge) + " 至 " + to_string(kMaxMaturityAge) +
             " 的整数（岁）";
    case ValueKind::kTermAge:
      return "须为 \"main\"（主借款人）或 \"oldest\"（年龄最大的借款人）";
    case ValueKind::kYearsCount:
      return "须为 \"main\"（主借款人）、\"longer\"（两人中较长的）或 \"sum\"（两人之和）";
    case ValueKind::kLastDay:
      return "须为不早于生效日期的 YYYY-MM-DD 日期，或 null";
    case ValueKind::kBonusHome:
      return "须为 \"first\"、\"second\" 或 null";
    case ValueKind::kCaption:
      return "须为非空文本（加成标签及其说明）";
    case ValueKind::kBonus:
      return "须为比例文本（按比例叠加，如 \"0.20\"）、金额文本（按金额叠加，如 \"100000\"），"
             "或 {\"single\": 金额, \"family\": 金额}";
    case ValueKind::kPercent:
      break;
  }
  return "须为年利率百分数文本，如 \"4.20\"（0 至 100，最多四位小数）";
}

// Returns only the message. The trailing empty return is reached only for a rule value that no
// case handles.
std::string FileWording(const AffordError& e) {
  switch (e.rule) {
    case Rule::kUnreadable:
      return "无法读取：" + e.text;
    case Rule::kDocument:
      // A JSON syntax failure is worded by the plan-file wording, so both file families report
      // parse errors alike.
      return plan::FileWording(e.document);
    case Rule::kNotObject:
      return "文件须为一个 JSON 对象 {…}";
    case Rule::kFormat:
      return "须为 \"" + e.text + "\"";
    case Rule::kVersion:
      // number is the highest readable version: with 3 the message reads versions 1 to 3, and with
      // 1 or less it names version 1 only.
      return e.number > 1 ? "只能读取版本 1 至 " + to_string(e.number) : "只能读取版本 1";
    case Rule::kUnknownKey:
      return "未知的键 “" + e.text + "”";
    case Rule::kDuplicateKey:
      return "键 “" + e.text + "” 重复";
    case Rule::kMissingKey:
      return "缺少键 “" + e.text + "”";
    case Rule::kObject:
      return "须为对象 {…}";
    case Rule::kArray:
      return "须为数组 […]";
    case Rule::kText:
      return "须为非空文本";
    case Rule::kUrl:
      return "须为非空文本或 null";
    case Rule::kEffective:
    case Rule::kStart:
      // Effective and start dates share the plain date wording; BadDate swaps in the
      // does-not-exist message when the error carries an impossible day.
      return BadDate(e, DateWords());
    case Rule::kPublished:
      return BadDate(e, DateWords() + "，或 null");
    case Rule::kDeedTaxHome:
      return "须为 \"first\" 或 \"second\"";
    case Rule::kMaxArea:
      return "须为大于 0 的面积文本（平方米，最多两位小数），或 null 表示不设上限";
    case Rule::kTaxRate:
      return "须为 0 至 1 的比例文本，如 \"0.01\"";
    case Rule::kCoefficientsEmpty:
      return "至少须有一项 [起始缴存月数, 系数]";
    case Rule::kCoefficient:
      return "须为 [起始缴存月数 0.." + to_string(plan::rules::kMaxMonths) +
             ", 0 至 1 的系数文本]，如 [12, \"0.8\"]";
    case Rule::kCoefficientOrder:
      return "起始缴存月数须大于上一项的";
    case Rule::kValue:
      return ValueKindWords(e.kind);
    case Rule::kNationalNull:
      return "全国规则须给出此值（不能为 null）";
    case Rule::kNationalDeedTax:
      return "全国规则须给出契税税率（不能为 null）";
    case Rule::kDuplicateTag:
      return "标签 “" + e.text + "” 重复";
    case Rule::kPercentOrAmount:
      // A non-empty text is the rule's stacking mode, and the message says which field that mode
      // expects: "amount" asks for amount instead of percent, and any other mode asks for percent
      // instead of amount. With empty text the bonus gave neither field or both.
      if (!e.text.empty())
        return "叠加方式为 \"" + e.text + "\" 的规则中，加成须给 " +
               (e.text == "amount" ? "amount（金额）而不是 percent"
                                   : "percent（比例）而不是 amount");
      return "须有 percent 或 amount 之一（且只有一个）";
    case Rule::kDuplicateCity:
      return "城市 “" + e.text + "” 重复";
    case Rule::kRulesEmpty:
      return "至少须有一条规则";
    case Rule::kEffectiveOrder:
      return "生效日期须晚于上一条规则的";
    case Rule::kCity:
      return "须为额度规则表中的城市名";
    case Rule::kHome:
      return "须为 \"first\"（首套）或 \"second\"（二套）";
    case Rule::kBorrowerCount:
      return "须有一位或两位借款人";
    case Rule::kBirth:
      // A birth error that carries a date reports only its year and month as nonexistent.
      // unsigned() turns the month into its number before the int cast.
      if (e.date)
        return YearMonthText({static_cast<int>(e.date->year()),
                              static_cast<int>(unsigned(e.date->month()))}) +
               " 不存在：" + plan::MissingDayReason(*e.date);
      return "须为 YYYY-MM 形式的出生年月，如 \"1990-05\"";
    case Rule::kCategory:
      return "须为 \"male\"、\"female_cadre\" 或 \"female_worker\"";
    case Rule::kMoney:
      return kMoneyWords;
    case Rule::kPrice:
      return "须为大于 0 的金额文本（元，最多两位小数），如 \"3000000\"";
    case Rule::kContributionMonths:
      return MonthsWords(0);
    case Rule::kArea:
      return "须为大于 0 的面积文本（平方米，最多两位小数），如 \"89.5\"";
    case Rule::kBonusTag:
      return "须为额度规则表中的加成标签文本";
    case Rule::kBonusRepeated:
      return "加成 “" + e.text + "” 重复申报";
    case Rule::kLoanMonths:
      return MonthsWords(1);
    case Rule::kMethod:
      return "须为 \"installment\"（等额本息）或 \"principal\"（等额本金）";
    case Rule::kProvidentSeries:
      return "须为 \"first\" 或 \"second\"（公积金利率档）";
    case Rule::kLpr:
      return "须为 \"5y\" 或 \"1y\"";
    case Rule::kSpread:
      return "须为 -" + to_string(plan::rules::kMaxSpreadBp) + " 至 " +
             to_string(plan::rules::kMaxSpreadBp) + " 的基点数，最多两位小数";
    case Rule::kReprice:
      return "须为 \"january\" 或 \"anniversary\"";
    case Rule::kSetUnknown:
      return "没有可设置的规则值 “" + e.text + "”";
    case Rule::kSetValue:
      return ValueKindWords(e.kind);
    case Rule::kBirthAfterStart:
      return "出生年月不能晚于放款日";
    case Rule::kNoSuchCity:
      return "额度规则表中没有城市 “" + e.text + "”";
    case Rule::kBeforeFirstRule:
      // A missing date prints as a default plan::Date rather than failing. date is the loan start
      // and other_date the first effective date of the city named in text.
      return "放款日 " + plan::DateText(e.date.value_or(plan::Date{})) + " 早于 “" + e.text +
             "” 的第一条规则（" + plan::DateText(e.other_date.value_or(plan::Date{})) + "）";
    case Rule::kPastRetirement:
      // A positive limit means the maturity-age limit was reached and names that age. Otherwise
      // number is the years allowed after retirement for the main borrower.
      if (e.limit > 0)
        return "借款人在放款日已满贷款到期年龄 " + to_string(e.limit) + " 岁，不能再贷款";
      return "主借款人在放款日已超过退休年龄加 " + to_string(e.number) + " 年，不能再贷款";
    case Rule::kBonusNotInRule:
      // With a date, the bonus existed but ended on that date. Without one, the rule in force at
      // the start has no such tag at all.
      if (e.date) return "加成 “" + e.text + "” 已于 " + plan::DateText(*e.date) + " 结束";
      return "放款日适用的城市规则没有加成 “" + e.text + "”";
    case Rule::kTermOverLimit:
      return "期限 " + to_string(e.number) + " 个月超过上限 " + to_string(e.limit) + " 个月";
    case Rule::kNoProvidentRate:
      return "利率表在放款日 " + plan::DateText(e.date.value_or(plan::Date{})) +
             " 没有公积金贷款利率";
    case Rule::kNoLpr:
      return "利率表在放款日 " + plan::DateText(e.date.value_or(plan::Date{})) + " 没有 LPR";
    case Rule::kNegativeRate:
      return "LPR 加点后的利率低于 0";
    case Rule::kNoPassingPrice:
      // kPriceStep is divided by 100 to show it in yuan, so it is held in fen: a step of 10000
      // reads as 100 yuan.
      return "没有一个价格（" + to_string(kPriceStep / 100) +
             " 元的整数倍）能通过首付、契税和银行的月供收入比检查";
  }
  return {};
}

}  // namespace gjj::afford

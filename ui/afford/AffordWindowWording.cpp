#include "AffordWindowWording.h"

#include "GroupedFen.h"
#include "PlanNames.h"
#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/afford/AffordWording.h"
#include "gjj/afford/HouseholdFile.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj {
namespace {

using afford::Rule;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString Date(const std::optional<plan::Date>& date) {
  return Text(plan::DateText(date.value_or(plan::Date{})));
}

// A day the calendar does not have, said as such; else `words`.
QString DayOr(const afford::AffordError& e, const QString& words) {
  if (!e.date || e.date->ok()) return words;
  return Date(e.date) + QStringLiteral(" 不存在：") + Text(plan::MissingDayReason(*e.date));
}

QString Months(int low) {
  return QStringLiteral("请填写 %1 至 %2 的整数（月）").arg(low).arg(plan::rules::kMaxMonths);
}

}  // namespace

QString ShownName(const std::string& name, int most) {
  const QString line = OneLineName(Text(name));
  if (line.size() <= most) return line;
  return line.left(most - 1) + QStringLiteral("…");
}

QString YuanText(plan::Fen fen) {
  return GroupedFenText(fen) + QStringLiteral(" 元");
}

QString BonusCaption(const afford::QuotaTable& table, const afford::Bonus& bonus) {
  const QString caption = ShownName(table.CaptionOf(bonus.tag));
  if (bonus.percent)
    return caption + QStringLiteral("（+%1%）").arg(Text(plan::FenText(*bonus.percent / 100)));
  const auto& one = bonus.amount_single;
  const auto& two = bonus.amount_family;
  if (!one && !two) return caption + QStringLiteral("（数额未知）");
  if (one && two && *one == *two) return caption + QStringLiteral("（+%1）").arg(YuanText(*one));
  const auto worth = [](const std::optional<plan::Fen>& fen) {
    return fen ? QStringLiteral("+") + YuanText(*fen) : Text(afford::kUnknownWords);
  };
  return caption + QStringLiteral("（一人 %1，两人 %2）").arg(worth(one), worth(two));
}

QString AffordWindowWording(const afford::AffordError& e) {
  switch (e.rule) {
    // The quota table's problems: the file's own words.
    case Rule::kUnreadable:
    case Rule::kDocument:
    case Rule::kNotObject:
    case Rule::kFormat:
    case Rule::kVersion:
    case Rule::kUnknownKey:
    case Rule::kMissingKey:
    case Rule::kObject:
    case Rule::kArray:
    case Rule::kText:
    case Rule::kUrl:
    case Rule::kEffective:
    case Rule::kPublished:
    case Rule::kDeedTaxHome:
    case Rule::kMaxArea:
    case Rule::kTaxRate:
    case Rule::kCoefficientsEmpty:
    case Rule::kCoefficient:
    case Rule::kCoefficientOrder:
    case Rule::kValue:
    case Rule::kNationalNull:
    case Rule::kNationalDeedTax:
    case Rule::kPercentOrAmount:
    case Rule::kRulesEmpty:
    case Rule::kEffectiveOrder:
      return OneLineName(Text(afford::FileWording(e)));
    case Rule::kDuplicateTag:
      return QStringLiteral("标签 “%1” 重复").arg(ShownName(e.text));
    case Rule::kDuplicateCity:
      return QStringLiteral("城市 “%1” 重复").arg(ShownName(e.text));
    // A household's fields, as typed.
    case Rule::kDuplicateKey:
      return QStringLiteral("规则值 “%1” 填了两次").arg(ShownName(e.text));
    case Rule::kCity:
      return QStringLiteral("请从列表中选择城市");
    case Rule::kHome:
      return QStringLiteral("请选择首套或二套");
    case Rule::kBorrowerCount:
      return QStringLiteral("须有一位或两位借款人");
    case Rule::kBirth:
      if (e.date)
        return Text(afford::YearMonthText({static_cast<int>(e.date->year()),
                                           static_cast<int>(unsigned(e.date->month()))})) +
               QStringLiteral(" 不存在：") + Text(plan::MissingDayReason(*e.date));
      return QStringLiteral("请按“年-月”填写出生年月，如 1990-05（%1 至 %2 年）")
          .arg(afford::kFirstBirthYear)
          .arg(afford::kLastBirthYear);
    case Rule::kCategory:
      return QStringLiteral("请选择借款人类别");
    case Rule::kMoney:
      return QStringLiteral("请填写金额（元），最多两位小数，如 86000.50");
    case Rule::kPrice:
      return QStringLiteral("请填写大于 0 的房价（元），最多两位小数；不填则求最高可负担房价");
    case Rule::kContributionMonths:
      return Months(0);
    case Rule::kArea:
      return QStringLiteral("请填写大于 0 的面积（平方米），最多两位小数，如 89.5");
    case Rule::kBonusTag:
      return QStringLiteral("请勾选规则中的加成");
    case Rule::kBonusRepeated:
      return QStringLiteral("加成 “%1” 重复申报").arg(ShownName(e.text));
    case Rule::kStart:
      return DayOr(e, QStringLiteral("请按“年-月-日”填写放款日，如 2024-06-20（%1）")
                          .arg(Text(plan::DateWindowText())));
    case Rule::kLoanMonths:
      return Months(1) + QStringLiteral("，或不填以取期限上限");
    case Rule::kMethod:
      return QStringLiteral("请选择还款方式");
    case Rule::kProvidentSeries:
      return QStringLiteral("请选择公积金利率");
    case Rule::kLpr:
      return QStringLiteral("请选择 LPR 期限");
    case Rule::kSpread:
      return QStringLiteral("请填写 -%1 至 %1 的基点数，最多两位小数")
          .arg(plan::rules::kMaxSpreadBp);
    case Rule::kReprice:
      return QStringLiteral("请选择重定价日");
    case Rule::kSetUnknown:
      return QStringLiteral("没有可设置的规则值 “%1”（写作 路径=值，如 capacity.ratio=0.4）")
          .arg(ShownName(e.text));
    case Rule::kSetValue:
      return QStringLiteral("规则值 %1 %2")
          .arg(ShownName(e.path.steps.size() > 1 &&
                                 std::holds_alternative<std::string>(e.path.steps[1])
                             ? std::get<std::string>(e.path.steps[1])
                             : std::string()),
               Text(afford::ValueKindWords(e.kind)));
    case Rule::kBirthAfterStart:
      return QStringLiteral("出生年月不能晚于放款日");
    // The household against the table and the rates.
    case Rule::kNoSuchCity:
      return QStringLiteral("额度规则表中没有城市 “%1”").arg(ShownName(e.text));
    case Rule::kBeforeFirstRule:
      return QStringLiteral("放款日 %1 早于 “%2” 的第一条规则（%3）")
          .arg(Date(e.date), ShownName(e.text), Date(e.other_date));
    case Rule::kPastRetirement:
      if (e.limit > 0)
        return QStringLiteral("借款人在放款日已满贷款到期年龄 %1 岁，不能再贷款").arg(e.limit);
      return QStringLiteral("主借款人在放款日已超过退休年龄加 %1 年，不能再贷款").arg(e.number);
    case Rule::kBonusNotInRule:
      if (e.date)
        return QStringLiteral("加成 “%1” 已于 %2 结束").arg(ShownName(e.text), Date(e.date));
      return QStringLiteral("放款日适用的城市规则没有加成 “%1”").arg(ShownName(e.text));
    case Rule::kTermOverLimit:
      return QStringLiteral("期限 %1 个月超过上限 %2 个月").arg(e.number).arg(e.limit);
    case Rule::kNoProvidentRate:
      return QStringLiteral("利率表在放款日 %1 没有公积金贷款利率").arg(Date(e.date));
    case Rule::kNoLpr:
      return QStringLiteral("利率表在放款日 %1 没有 LPR").arg(Date(e.date));
    case Rule::kNegativeRate:
      return QStringLiteral("LPR 加点后的利率低于 0");
    case Rule::kNoPassingPrice:
      return QStringLiteral("没有一个价格（%1 元的整数倍）能通过首付、契税和银行的月供收入比检查")
          .arg(afford::kPriceStep / 100);
  }
  return {};
}

QString QuotaTableProblem(const afford::QuotaLayerError& error) {
  const std::string path = afford::ToString(error.error.path);
  return QStringLiteral("额度规则表 “%1”：").arg(QString::fromStdString(error.path.string())) +
         (path.empty() ? QString() : OneLineName(Text(path)) + QStringLiteral("：")) +
         AffordWindowWording(error.error);
}

}  // namespace gjj

/*
 * Formats the afford answer's parts as Chinese text: terms in years and months, rule sources,
 * limit names and the working behind each limit, the basis of the term, the check that binds a
 * price, pass or fail marks, and the rule in force with how long it has applied.
 */
#include "gjj/afford/AffordWording.h"

#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanText.h"

namespace gjj::afford {

std::string MonthsText(int months) {
  // Example: 30 months gives 2 年 6 个月.
  return std::to_string(months / 12) + " 年 " + std::to_string(months % 12) + " 个月";
}

std::string SourceText(const Source& s) {
  // The url follows the title after a space only when it is present; a missing publication date
  // gets its own phrase.
  return s.title + (s.url.empty() ? "" : " " + s.url) + "（" +
         (s.published ? "发布于 " + plan::DateText(*s.published) : std::string("发布日期未知")) +
         "）";
}

std::string LimitName(LimitKind kind) {
  switch (kind) {
    case LimitKind::kCap:
      return "城市上限";
    case LimitKind::kPrice:
      return "房价与首付比例";
    case LimitKind::kCapacity:
      return "还款能力";
    case LimitKind::kBalance:
      break;
  }
  // kBalance and any value outside the listed cases fall through to this name.
  return "账户余额倍数";
}

namespace {

// How the claimed bonuses stacked: "（比例相加，共 +50.00%）".
std::string StackedText(const CapBasis& b, std::string (*money)(Fen)) {
  // Needs b.stacked to be set; BasisText calls this only when it is.
  switch (*b.stacked) {
    case Stacking::kAmount:
      return "（定额相加，共 +" + money(b.amount) + " 元）";
    case Stacking::kAdditive:
      // The sum is in millionths, so dividing by 100 gives hundredths of a percent for FenText:
      // 500,000 becomes 5,000, shown as in the example above.
      return "（比例相加，共 +" + plan::FenText(b.additive / 100) + "%）";
    case Stacking::kMultiplicative:
      break;
  }
  return "（比例相乘）";
}

}  // namespace

std::string BasisText(const Limit& limit, std::string (*money)(Fen)) {
  return std::visit(
      plan::Overloaded{
          [](std::monostate) { return std::string(); },
          [money](const CapBasis& b) {
            std::string text = std::string(b.family ? "两人" : "一人") + "缴存、" +
                               (b.home == plan::Home::First ? "首套" : "二套") + "上限";
            if (!b.tags.empty()) {
              text += "，加成 ";
              for (std::size_t i = 0; i < b.tags.size(); ++i)
                text += (i ? "、" : "") + (i < b.captions.size() ? b.captions[i] : b.tags[i]);
              if (b.stacked) text += StackedText(b, money);
            }
            if (b.per_year)
              text += "；按缴存整年数 " + std::to_string(b.years) + " 年 × " + money(*b.per_year) +
                      " = " + money(b.per_year_cap) + " 封顶";
            return text;
          },
          [money](const PriceBasis& b) {
            return money(b.price) + " × (1 − " + b.dp_provident.text + ")";
          },
          [money](const CapacityWorking& c) {
            std::string text =
                std::string(c.basis == CapacityBasis::kIncome ? "月收入" : "缴存基数") + "合计 " +
                money(c.sum) + " × " + c.ratio + " − 其他月还款 " + money(c.debts) + " = 每月 " +
                money(c.monthly) + "，";
            if (c.form == CapacityForm::kLinear)
              return text + "× " + std::to_string(c.months) + " 个月";
            return text + "按公积金利率 " + plan::RateText(c.rate) + "% 、" +
                   std::to_string(c.months) + " 个月可贷的金额";
          },
          [money](const std::vector<BalanceTerm>& terms) {
            std::string text;
            for (const BalanceTerm& t : terms)
              text += (text.empty() ? "" : " + ") + money(t.balance) + " × " + t.multiple + " × " +
                      plan::FenText(t.coefficient / 10'000);
            return text;
          }},
      limit.basis);
}

std::string TermBasisText(const Answer& a) {
  // Only a borrower after the first is named, numbered from 1.
  std::string text = a.term_borrower > 0
                         ? "按年龄最大的第 " + std::to_string(a.term_borrower + 1) + " 位借款人："
                         : std::string();
  if (a.maturity_age)
    text += "贷款到期年龄 " + std::to_string(*a.maturity_age) + " 岁";
  else
    text += "退休年龄 " + MonthsText(a.retirement_months) + "，到期年龄 " +
            MonthsText(a.maturity_months);
  return text + "，放款时 " + MonthsText(a.age_months);
}

std::string BindText(Bind bind) {
  switch (bind) {
    case Bind::kCash:
      return "现金（首付比例与契税）";
    case Bind::kDti:
      return "月供收入比";
    case Bind::kDebtRatio:
      return "总负债收入比";
    case Bind::kMaxPrice:
      break;
  }
  return "最高价格";
}

std::string Passed(bool ok, const char* failed) {
  return ok ? "通过" : failed;
}

std::string RuleText(const Household& household, const CityRule* rule) {
  // CheckAgainstTable leaves the rule null for a named city only when that city's rule has passed
  // its last day, which this wording reflects.
  if (rule == nullptr && household.city)
    return "全国规则（" + *household.city + "的规则已过最后适用日，城市规则值未知）";
  if (rule == nullptr || !household.city) return "全国规则（未指定城市）";
  return *household.city + "规则，" + plan::DateText(rule->effective) + " 起施行" +
         (rule->last_day ? "，" + plan::DateText(*rule->last_day) + " 止" : "");
}

std::string RuleAgeText(const CityRule* rule, Date today) {
  if (rule == nullptr) return "";
  const auto from = rule->effective;
  int months = (static_cast<int>(today.year()) - static_cast<int>(from.year())) * 12 +
               static_cast<int>(unsigned(today.month())) - static_cast<int>(unsigned(from.month()));
  // A month not yet completed by day of month is not counted. Example: a rule in force from 20
  // May, checked on 10 May a year later, gives 11 months.
  if (unsigned(today.day()) < unsigned(from.day())) --months;
  // A rule not yet in force is reported as such instead of a negative count.
  if (today < from) return "尚未施行";
  return "已施行 " + MonthsText(months);
}

}  // namespace gjj::afford

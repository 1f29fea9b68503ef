#include "gjj/afford/AffordWording.h"

#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanText.h"

namespace gjj::afford {

std::string MonthsText(int months) {
  return std::to_string(months / 12) + " 年 " + std::to_string(months % 12) + " 个月";
}

std::string SourceText(const Source& s) {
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
  return "账户余额倍数";
}

std::string BasisText(const Limit& limit) {
  return std::visit(
      plan::Overloaded{
          [](std::monostate) { return std::string(); },
          [](const CapBasis& b) {
            std::string text = std::string(b.family ? "两人" : "一人") + "缴存、" +
                               (b.home == plan::Home::First ? "首套" : "二套") + "上限";
            if (b.tags.empty()) return text;
            text += "，加成 ";
            for (std::size_t i = 0; i < b.tags.size(); ++i) text += (i ? "、" : "") + b.tags[i];
            if (!b.stacked) return text;
            switch (*b.stacked) {
              case Stacking::kAmount:
                return text + "（定额相加）";
              case Stacking::kAdditive:
                return text + "（比例相加，共 +" + plan::FenText(b.additive / 100) + "%）";
              case Stacking::kMultiplicative:
                break;
            }
            return text + "（比例相乘）";
          },
          [](const PriceBasis& b) {
            return plan::FenText(b.price) + " × (1 − " + b.dp_provident.text + ")";
          },
          [](const CapacityWorking& c) {
            std::string text =
                std::string(c.basis == CapacityBasis::kIncome ? "月收入" : "缴存基数") + "合计 " +
                plan::FenText(c.sum) + " × " + c.ratio + " − 其他月还款 " + plan::FenText(c.debts) +
                " = 每月 " + plan::FenText(c.monthly) + "，";
            if (c.form == CapacityForm::kLinear)
              return text + "× " + std::to_string(c.months) + " 个月";
            return text + "按公积金利率 " + plan::RateText(c.rate) + "% 、" +
                   std::to_string(c.months) + " 个月可贷的金额";
          },
          [](const std::vector<BalanceTerm>& terms) {
            std::string text;
            for (const BalanceTerm& t : terms)
              text += (text.empty() ? "" : " + ") + plan::FenText(t.balance) + " × " + t.multiple +
                      " × " + plan::FenText(t.coefficient / 10'000);
            return text;
          }},
      limit.basis);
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
  if (rule == nullptr || !household.city) return "全国规则（未指定城市）";
  return *household.city + "规则，" + plan::DateText(rule->effective) + " 起施行";
}

std::string RuleAgeText(const CityRule* rule, Date today) {
  if (rule == nullptr) return "";
  const auto from = rule->effective;
  int months = (static_cast<int>(today.year()) - static_cast<int>(from.year())) * 12 +
               static_cast<int>(unsigned(today.month())) - static_cast<int>(unsigned(from.month()));
  if (unsigned(today.day()) < unsigned(from.day())) --months;
  if (today < from) return "尚未施行";
  return "已施行 " + MonthsText(months);
}

}  // namespace gjj::afford

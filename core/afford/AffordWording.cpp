#include "gjj/afford/AffordWording.h"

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

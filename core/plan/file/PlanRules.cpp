#include "gjj/planfile/PlanRules.h"

#include <array>

#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan::rules {

using namespace std::chrono;

bool DateOk(Date d) {
  return d.ok() && Date{year{1990}, January, day{1}} <= d &&
         d <= Date{year{2100}, December, day{31}};
}

namespace msg {

std::string UnknownKey(std::string_view key) {
  return "不允许的键 “" + std::string(key) + "”";
}
std::string DuplicateKey(std::string_view key) {
  return "键 “" + std::string(key) + "” 重复出现";
}
std::string MissingKey(std::string_view key) {
  return "缺少必填的键 “" + std::string(key) + "”";
}
std::string FirstDueWindow(Date latest) {
  return "首次还款日须晚于放款日，且不晚于放款日后两个月（" + DateText(latest) + "）";
}
std::string NoPublishedRate(Series series, Date start) {
  return "利率表在放款日 " + DateText(start) + " 还没有公布的利率：" + SeriesName(series);
}
std::string PartOutOfRange(std::size_t parts) {
  return "贷款序号（part）须为 0 至 " + std::to_string(parts - 1) +
         " 的整数，指向 parts 中的一笔贷款";
}
std::string EventAfterLastDue(int part, Date last_due) {
  return "事件日期不得晚于" + PartCaption(part) + "按原计划的最后还款日 " + DateText(last_due);
}
std::string NotAfterPrevious(Date previous) {
  return "生效日期须晚于上一项的 " + DateText(previous);
}
std::string BadDate(std::string_view rule, Date d) {
  if (d.ok()) return std::string(rule);
  const std::string_view caption = rule.substr(0, rule.find("须为"));
  const bool closed = caption.ends_with("）");  // no blank after a full-width bracket
  std::string text = std::string(caption) + (closed ? "" : " ") + DateText(d) + " 不存在：";
  if (!d.month().ok()) return text + "一年只有 12 个月";
  const unsigned days = static_cast<unsigned>((d.year() / d.month() / last).day());
  return text + std::to_string(static_cast<int>(d.year())) + " 年 " +
         std::to_string(static_cast<unsigned>(d.month())) + " 月只有 " + std::to_string(days) +
         " 天";
}

}  // namespace msg

namespace {
constexpr std::array<std::string_view, kSeriesCount> kSeriesNames = {
    "1 年期 LPR",
    "5 年期 LPR",
    "首套公积金贷款利率（5 年及以下）",
    "首套公积金贷款利率（5 年以上）",
    "二套公积金贷款利率（5 年及以下）",
    "二套公积金贷款利率（5 年以上）"};
}  // namespace

std::string_view SeriesKey(Series s) {
  return KeyOf(kSeriesKeys, s);
}

std::optional<Series> SeriesFromKey(std::string_view key) {
  return FromKey(kSeriesKeys, key);
}

std::string SeriesName(Series s) {
  return std::string(kSeriesNames[static_cast<std::size_t>(s)]);
}

std::string Index(std::string_view path, std::size_t k) {
  return std::string(path) + "[" + std::to_string(k) + "]";
}

std::string Child(std::string_view path, std::string_view key) {
  return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

namespace {

template <typename T>
const T& At(const std::vector<T>& fields, std::size_t k) {
  static const T kReadable{};
  return k < fields.size() ? fields[k] : kReadable;
}

// The published rate a part starts from: nullopt when the table has none on the start date, or
// the part's model reads no table.
std::optional<Series> TableSeries(const Part& part) {
  return std::visit(
      Overloaded{[](const FixedRate&) -> std::optional<Series> { return std::nullopt; },
                 [](const LprRate& lpr) -> std::optional<Series> { return LprSeries(lpr.tenor); },
                 [&](const ProvidentRate& pf) -> std::optional<Series> {
                   return ProvidentSeries(pf.home, part.months);
                 }},
      part.rate);
}

}  // namespace

std::vector<FieldError> CrossCheck(const Plan& plan, const RateTable& rates,
                                   const PlanReadable& readable) {
  std::vector<FieldError> errors;
  if (plan.first_due && readable.start && readable.first_due) {
    const Date latest = AddMonths(plan.start, 2, static_cast<unsigned>(plan.start.day()));
    if (!(plan.start < *plan.first_due && *plan.first_due <= latest))
      errors.push_back({"first_due", msg::FirstDueWindow(latest)});
  }

  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    const Part& part = plan.parts[k];
    const auto& ok = At(readable.part, k);
    if (!readable.start || !ok.rate) continue;
    if (std::holds_alternative<ProvidentRate>(part.rate) && !ok.months) continue;
    const auto series = TableSeries(part);
    if (series && !rates.InForce(*series, plan.start))
      errors.push_back(
          {Child(Index("parts", k), "rate"), msg::NoPublishedRate(*series, plan.start)});
  }

  if (!readable.parts) return errors;
  for (std::size_t k = 0; k < plan.events.size(); ++k) {
    const Event& event = plan.events[k];
    const auto& ok = At(readable.event, k);
    const std::string path = Index("events", k);
    if (!ok.part) continue;
    if (event.part < 0 || static_cast<std::size_t>(event.part) >= plan.parts.size()) {
      if (!plan.parts.empty())
        errors.push_back({Child(path, "part"), msg::PartOutOfRange(plan.parts.size())});
      continue;
    }
    const Part& part = plan.parts[static_cast<std::size_t>(event.part)];
    const auto& part_ok = At(readable.part, static_cast<std::size_t>(event.part));
    if (ok.date && readable.start && readable.first_due && part_ok.months) {
      const Date last_due = DueCalendar(plan).Due(part.months);
      if (last_due < event.date)
        errors.push_back({Child(path, "date"), msg::EventAfterLastDue(event.part, last_due)});
    }
    if (ok.action && part_ok.rate) {
      std::visit(Overloaded{[](const Prepay&) {},
                            [&](const RateChange&) {
                              if (!std::holds_alternative<FixedRate>(part.rate))
                                errors.push_back({Child(path, "rate"), msg::kRateOnNonFixed});
                            },
                            [&](const SpreadChange&) {
                              if (!std::holds_alternative<LprRate>(part.rate))
                                errors.push_back({Child(path, "spread_bp"), msg::kSpreadOnNonLpr});
                            }},
                 event.action);
    }
  }
  return errors;
}

}  // namespace gjj::plan::rules

// The words plan and rate files use for each choice: one table per enum, read by the file reader,
// the file writer and the command line's JSON, so a key is written once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan {

template <typename E>
using KeyEntry = std::pair<std::string_view, E>;

inline constexpr KeyEntry<PartKind> kKindKeys[] = {{"provident", PartKind::Provident},
                                                   {"commercial", PartKind::Commercial}};
inline constexpr KeyEntry<Method> kMethodKeys[] = {{"installment", Method::Installment},
                                                   {"principal", Method::Principal}};
inline constexpr KeyEntry<LprTenor> kTenorKeys[] = {{"1y", LprTenor::OneYear},
                                                    {"5y", LprTenor::FiveYear}};
inline constexpr KeyEntry<Reprice> kRepriceKeys[] = {{"january", Reprice::January},
                                                     {"anniversary", Reprice::Anniversary}};
inline constexpr KeyEntry<Home> kHomeKeys[] = {{"first", Home::First}, {"second", Home::Second}};
inline constexpr KeyEntry<Accrual> kAccrualKeys[] = {{"monthly", Accrual::Monthly},
                                                     {"bank", Accrual::Bank}};
// The benchmark a benchmark rate model names: only the commercial rate over 5 years.
inline constexpr std::string_view kBenchmarkGt5Key = "gt5";
inline constexpr KeyEntry<Strategy> kStrategyKeys[] = {{"shorten", Strategy::Shorten},
                                                       {"lower", Strategy::Lower}};
inline constexpr KeyEntry<DepositRounding> kRoundingKeys[] = {{"yuan", DepositRounding::Yuan},
                                                              {"fen", DepositRounding::Fen}};
inline constexpr KeyEntry<OffsetParts> kOffsetPartsKeys[] = {{"provident", OffsetParts::Provident},
                                                             {"all", OffsetParts::All}};
inline constexpr KeyEntry<MonthlyMode> kMonthlyModeKeys[] = {
    {"partial", MonthlyMode::Partial},
    {"all_or_nothing", MonthlyMode::AllOrNothing},
    {"fixed", MonthlyMode::Fixed},
    {"reimburse", MonthlyMode::Reimburse}};
// The key that picks each kind of offset, in the variant's order.
inline constexpr std::string_view kOffsetKeys[] = {"monthly", "yearly"};
static_assert(std::size(kOffsetKeys) == std::variant_size_v<Offset>);
inline constexpr KeyEntry<Series> kSeriesKeys[] = {
    {"lpr_1y", Series::Lpr1y},
    {"lpr_5y", Series::Lpr5y},
    {"provident_first_le5", Series::ProvidentFirstLe5},
    {"provident_first_gt5", Series::ProvidentFirstGt5},
    {"provident_second_le5", Series::ProvidentSecondLe5},
    {"provident_second_gt5", Series::ProvidentSecondGt5},
    {"benchmark_gt5", Series::BenchmarkGt5},
    {"deposit", Series::Deposit}};
static_assert(std::size(kSeriesKeys) == kSeriesCount);

// The key that picks each alternative of a variant, in the variant's order.
inline constexpr std::string_view kRateModelKeys[] = {"fixed", "lpr", "provident", "benchmark"};
static_assert(std::size(kRateModelKeys) == std::variant_size_v<RateModel>);
inline constexpr std::string_view kEventActionKeys[] = {"prepay", "rate", "spread_bp", "convert",
                                                        "cycle_months"};
// The value of "prepay" that settles a part in full.
inline constexpr std::string_view kPrepayAllKey = "all";
static_assert(std::size(kEventActionKeys) == std::variant_size_v<EventAction>);

template <typename Variant, typename Alternative, std::size_t I = 0>
constexpr std::size_t AlternativeIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, Alternative>)
    return I;
  else
    return AlternativeIndex<Variant, Alternative, I + 1>();
}
// KeyOfModel<LprRate>() is "lpr"; KeyOfAction<Prepay>() is "prepay".
template <typename Model>
constexpr std::string_view KeyOfModel() {
  return kRateModelKeys[AlternativeIndex<RateModel, Model>()];
}
template <typename Action>
constexpr std::string_view KeyOfAction() {
  return kEventActionKeys[AlternativeIndex<EventAction, Action>()];
}

// KeyOf(kTenorKeys, LprTenor::OneYear) is "1y"; a value missing from its table gives "".
template <typename E, std::size_t N>
constexpr std::string_view KeyOf(const KeyEntry<E> (&table)[N], E value) {
  for (const auto& [key, e] : table)
    if (e == value) return key;
  return {};
}
// FromKey(kTenorKeys, "5y") is LprTenor::FiveYear; an unknown key gives nullopt.
template <typename E, std::size_t N>
constexpr std::optional<E> FromKey(const KeyEntry<E> (&table)[N], std::string_view key) {
  for (const auto& [k, e] : table)
    if (k == key) return e;
  return std::nullopt;
}

static_assert(KeyOf(kTenorKeys, LprTenor::FiveYear) == "5y");
static_assert(FromKey(kStrategyKeys, "lower") == Strategy::Lower);
static_assert(KeyOfModel<LprRate>() == "lpr" && KeyOfAction<SpreadChange>() == "spread_bp");

}  // namespace gjj::plan

// Published rates: the LPR of both tenors, the provident-fund loan rates and the account rate, each
// series a list of (effective date, annual percent) sorted by date. The shipped table, a user file
// and a one-run replacement all use this one shape.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gjj/plan/PlanTypes.h"

namespace gjj::plan {

enum class Series {
  Lpr1y,
  Lpr5y,
  ProvidentFirstLe5,
  ProvidentFirstGt5,
  ProvidentSecondLe5,
  ProvidentSecondGt5,
  BenchmarkGt5,  // the central bank's commercial benchmark rate over 5 years, until 2015
  Deposit,       // the interest on provident-fund account balances, current and carried alike
};
inline constexpr std::size_t kSeriesCount = 8;

struct RateEntry {
  Date effective;
  Rate annual;
  friend bool operator==(const RateEntry&, const RateEntry&) = default;
};

struct RateSource {
  Series series = Series::Lpr1y;
  Date date;
  std::string url;
  std::string title;
  friend bool operator==(const RateSource&, const RateSource&) = default;
};

struct RateTable {
  std::array<std::vector<RateEntry>, kSeriesCount> series;  // indexed by Series, sorted by date
  std::vector<RateSource> sources;

  // The entry with the latest effective date <= day, if any.
  std::optional<Rate> InForce(Series s, Date day) const;
  // The latest effective date in the whole table; nullopt for an empty table.
  std::optional<Date> KnownUntil() const;
};

// overlay's entries replace base's entries of the same series and date, or are added.
RateTable MergeRates(const RateTable& base, const RateTable& overlay);

// The series a provident-fund part reads: bracket "up to 5 years" when months <= 60.
Series ProvidentSeries(Home home, int months);
Series LprSeries(LprTenor tenor);
// The series a part of `months` priced by `model` starts from; nullopt for a fixed rate.
std::optional<Series> ModelSeries(const RateModel& model, int months);

}  // namespace gjj::plan

// Every limit of a plan and of the files that hold plans and rates, in one place: the readers'
// rules, their messages, the planner's fields and the engine's checks all read these.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "gjj/plan/PlanTypes.h"

namespace gjj::plan::rules {

// The rate file format's version, and the plan file format's: version 1 is written for a plan that
// uses nothing of version 2 (accrual, cycles, benchmark models, conversions, settling in full,
// spreads with decimals), so older files round-trip unchanged.
inline constexpr std::int64_t kFileVersion = 1;
inline constexpr std::int64_t kPlanFileVersion1 = 1;
inline constexpr std::int64_t kPlanFileVersion2 = 2;
// Version 3 adds the provident-fund accounts and how they pay the loan; a plan without them is
// written at the lowest version that holds it.
inline constexpr std::int64_t kPlanFileVersion3 = 3;

// Every date written in a plan or rate file lies in this window.
inline constexpr Date kFirstDay{std::chrono::year{1990}, std::chrono::January, std::chrono::day{1}};
inline constexpr Date kLastDay{std::chrono::year{2100}, std::chrono::December,
                               std::chrono::day{31}};

inline constexpr Fen kMaxAmountFen = Fen{100'000'000'000} * 100;
inline constexpr int kMaxMonths = 1200;
// Far beyond any real combined loan; keeps a plan's rows (parts x months) within a few MiB.
inline constexpr std::size_t kMaxParts = 100;
inline constexpr std::int64_t kMaxRateE4 = 100 * kRateScale;  // 100 %
inline constexpr int kMaxSpreadBp = 1000;
inline constexpr std::int64_t kMaxSpreadE4 = kMaxSpreadBp * kSpreadE4PerBp;
inline constexpr int kSpreadDecimals = 2;  // of a basis point
// Repricing cycles banks offer (months).
inline constexpr int kCycleMonths[] = {12, 6, 3};
// A benchmark factor: 0.01..3.00, at most two decimals.
inline constexpr std::int64_t kMinFactorE2 = 1;
inline constexpr std::int64_t kMaxFactorE2 = 300;
inline constexpr int kFactorDecimals = 2;
// The benchmark model prices only loans of more than five years.
inline constexpr int kMinBenchmarkMonths = 61;
inline constexpr int kMoneyDecimals = 2;
inline constexpr int kRateDecimals = 4;
// Provident-fund accounts: one or two; shares with at most four decimals, each side of a deposit
// at most 12 % of the base.
inline constexpr std::size_t kMaxAccounts = 2;
inline constexpr int kShareDecimals = 4;
inline constexpr std::int64_t kShareScale = 10000;
inline constexpr std::int64_t kMaxDepositShareE4 = 1200;

// The largest plan or rate file read: far beyond any real plan, small enough to hold at once.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// A JSON text's nesting and number of values, so no input can exhaust the stack or the memory.
inline constexpr std::size_t kMaxJsonDepth = 32;
inline constexpr std::size_t kMaxJsonValues = std::size_t{1} << 18;

}  // namespace gjj::plan::rules

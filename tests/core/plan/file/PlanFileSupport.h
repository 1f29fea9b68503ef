// A plan file with every kind of field, a small rate table to read it against, and edits of the
// text for the cases that break one rule.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gjj/planfile/PlanFile.h"

namespace gjj::plan::testing {

using namespace std::chrono;

inline Date D(int y, unsigned m, unsigned d) {
  return Date{year{y}, month{m}, day{d}};
}

// Three parts (provident, LPR, fixed) and one event of each kind.
inline const std::string kPlanText = R"({ "format": "gjj-plan", "version": 1, "name": "我的房贷",
  "start": "2024-03-15",
  "first_due": "2024-04-15",
  "parts": [
    { "kind": "provident", "amount": "600000", "months": 360, "method": "installment",
      "rate": { "provident": "first" } },
    { "kind": "commercial", "amount": "1400000.00", "months": 300, "method": "principal",
      "rate": { "lpr": "5y", "spread_bp": -30, "reprice": "january" } },
    { "kind": "commercial", "amount": "100000", "months": 60, "method": "installment",
      "rate": { "fixed": "3.85" } } ],
  "events": [
    { "date": "2025-06-01", "part": 1, "prepay": "200000", "strategy": "shorten" },
    { "date": "2026-01-01", "part": 2, "rate": "3.6" },
    { "date": "2024-10-25", "part": 1, "spread_bp": -60 } ] }
)";

// Published rates from the first LPR fixing, from the 2015 provident-fund rates and the last two
// benchmark rates on.
inline RateTable SmallTable() {
  RateTable t;
  t.series[static_cast<std::size_t>(Series::Lpr1y)] = {{D(2019, 8, 20), Rate{42500}}};
  t.series[static_cast<std::size_t>(Series::Lpr5y)] = {{D(2019, 8, 20), Rate{48500}},
                                                       {D(2024, 2, 20), Rate{39500}}};
  t.series[static_cast<std::size_t>(Series::ProvidentFirstLe5)] = {{D(2015, 8, 26), Rate{27500}}};
  t.series[static_cast<std::size_t>(Series::ProvidentFirstGt5)] = {{D(2015, 8, 26), Rate{32500}}};
  t.series[static_cast<std::size_t>(Series::ProvidentSecondLe5)] = {{D(2015, 8, 26), Rate{30250}}};
  t.series[static_cast<std::size_t>(Series::ProvidentSecondGt5)] = {{D(2015, 8, 26), Rate{35750}}};
  t.series[static_cast<std::size_t>(Series::BenchmarkGt5)] = {{D(2015, 6, 28), Rate{54000}},
                                                              {D(2015, 10, 24), Rate{49000}}};
  return t;
}

// `text` `times` times over.
inline std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `text` with its only occurrence of `from` replaced by `to`; fails the test when `from` is not
// there exactly once, so an edit never silently leaves the text unchanged.
inline std::string Edited(const std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "more than once: " << from;
  std::string out = text;
  out.replace(at, from.size(), to);
  return out;
}

}  // namespace gjj::plan::testing

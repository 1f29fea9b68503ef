// A small quota table, its rates and a household of one borrower, shared by the tests of the
// table's values and of the answer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/planfile/PlanFile.h"

namespace gjj::afford::small {

// A national block and two cities: 甲 stacks percents, 乙 stacks amounts.
inline const char* kTable = R"({"format": "gjj-quota", "version": 1,
  "national": {"unit": "1000", "dti": "0.50", "debt_ratio": "0.55", "max_months": 360,
    "maturity_after_retirement_years": 5,
    "dp_commercial": {"first": "0.15", "second": "0.25"},
    "dp_provident": {"first": "0.20", "second": "0.30"},
    "deed_tax": [{"home": "first", "max_area": null, "rate": "0.01"},
                 {"home": "second", "max_area": null, "rate": "0.02"}],
    "sources": []},
  "cities": [
   {"name": "甲", "rules": [{"effective": "2020-01-01",
      "cap": {"single": {"first": "600000", "second": "600000"},
              "family": {"first": "1000000", "second": "1000000"}},
      "bonuses": [{"tag": "first_home", "percent": "0.20"}, {"tag": "green", "percent": "0.10"}],
      "stacking": "additive", "ceiling": "0.50",
      "multiple": "20", "coefficients": [[0, "1"]],
      "capacity": {"basis": "income", "ratio": "0.50", "form": "linear"},
      "sources": []}]},
   {"name": "乙", "rules": [{"effective": "2020-01-01",
      "cap": {"single": {"first": "700000", "second": "700000"},
              "family": {"first": "900000", "second": "900000"}},
      "bonuses": [{"tag": "multi_child", "amount": {"single": "100000", "family": "200000"}}],
      "stacking": "amount",
      "multiple": "20", "coefficients": [[0, "1"]],
      "capacity": {"basis": "income", "ratio": "0.50", "form": "linear"},
      "sources": []}]}]})";

inline const char* kRates = R"({"format": "gjj-rates", "version": 1, "series": {
  "lpr_1y": [["2024-10-21", "3.10"]], "lpr_5y": [["2024-10-21", "3.60"]],
  "provident_first_le5": [["2024-05-18", "2.35"]], "provident_first_gt5": [["2024-05-18", "2.85"]],
  "provident_second_le5": [["2024-05-18", "2.775"]], "provident_second_gt5": [["2024-05-18", "3.325"]]},
  "sources": []})";

inline QuotaTable SmallTable() {
  auto read = ReadQuotaFile(kTable);
  if (auto* e = std::get_if<AffordError>(&read)) {
    ADD_FAILURE() << ToString(e->path) << ": " << FileWording(*e);
    return {};
  }
  return std::get<QuotaTable>(read);
}

// One borrower, income 20,000, balance 100,000, no price; `bonuses` as the file writes them.
inline Household OneBorrower(const char* city, std::vector<std::string> bonuses) {
  Household h;
  if (city != nullptr) h.city = city;
  h.borrowers.push_back(Borrower{.birth = {1990, 5},
                                 .income = 2'000'000,
                                 .base = 1'500'000,
                                 .balance = 10'000'000,
                                 .contribution_months = 60});
  h.cash = 50'000'000;
  h.area = 9'000;
  h.bonuses = std::move(bonuses);
  h.start = std::chrono::year{2026} / 1 / 20;
  h.months = 360;
  return h;
}

inline Answer AffordOk(const QuotaTable& table, const Household& h) {
  const auto rates = std::get<plan::RateTable>(plan::ReadRateFile(kRates));
  auto answer = Afford(h, table, rates);
  if (auto* e = std::get_if<AffordError>(&answer)) {
    ADD_FAILURE() << ToString(e->path) << ": " << FileWording(*e);
    return {};
  }
  return std::get<Answer>(answer);
}

}  // namespace gjj::afford::small

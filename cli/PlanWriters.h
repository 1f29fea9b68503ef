// The three output formats of `gjj-cli plan`, each built whole from a computed plan, so a result
// is either written completely or reported as a failure.
#pragma once

#include <string>
#include <string_view>

#include "gjj/plan/PlanResult.h"

namespace gjj::cli {

struct PlanView {
  bool yearly = false;  // years in place of rows
  bool rows = true;     // false: the summary alone
};

// One JSON object: rates_known_until, accrual, parts, rows (or years), total, baseline, saved,
// skipped_events, and for a plan with accounts each row's "account" and "accounts" (its years
// with --yearly, and the totals to the horizon). Money as "1234.56", rates as "3.85", dates as "2024-03-15"; ends with a newline.
std::string PlanJson(const plan::PlanResult& result, PlanView view);

// For a terminal: the plan's name, the summary per part and in total, the saved interest and
// months, the accounts' totals and 净支出, then the rows (one line per running part, the accounts'
// columns on a due date's first line and a last line at the horizon) or the years, aligned in
// columns.
std::string PlanTable(const plan::Plan& plan, const plan::PlanResult& result, PlanView view);

// A header and one line per due date and part (or per year and part); without rows, one line per
// part and a total line.
std::string PlanCsv(const plan::PlanResult& result, PlanView view);

// {"error":{"field":F,"message":M}} and a newline; the field is written even when empty (a file
// that is not JSON).
std::string PlanErrorJson(std::string_view field, std::string_view message);

}  // namespace gjj::cli

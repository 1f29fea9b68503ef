// The figures the planner shows, all read off the engine's PlanResult, and their texts: money
// with grouping on screen ("10,842.15") and without it in copies and files ("10842.15").
#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "gjj/plan/PlanResult.h"

namespace gjj {

// 1084215 -> "10,842.15"; -5 -> "-0.05"; 0 -> "0.00".
QString GroupedFenText(plan::Fen fen);
// The money text for a place: grouped on screen, plain in copies and files.
QString MoneyText(plan::Fen fen, bool grouped);
QString DateQText(plan::Date date);
QString RateQText(plan::Rate rate);  // "3.85%"

// Amounts in 万元 as people type them: 60000000 fen -> "60"; 1234567 -> "1.234567".
QString FenToWanText(plan::Fen fen);
// Plain yuan: 60000000 -> "600000"; 12345 -> "123.45".
QString FenToYuanText(plan::Fen fen);
// Typed amounts back to fen; nullopt for text that is not a plain decimal with at most 6 (万元)
// or 2 (元) decimals. Blanks around the text are ignored.
std::optional<plan::Fen> WanTextToFen(const QString& text);
std::optional<plan::Fen> YuanTextToFen(const QString& text);
// A typed annual percent ("3.85") in e4 units; at most four decimals.
std::optional<plan::Rate> PercentTextToRate(const QString& text);
QString RateInputText(plan::Rate rate);  // "3.85", "3.025"

// The key figures of a plan, for the summary and the comparison of scenarios.
struct KeyFigures {
  plan::Fen first_payment = 0;  // the first due date's payment, all parts
  // The payment of the first due date on or after `today` and that date; none once the plan
  // has ended.
  std::optional<plan::Fen> current_payment;
  std::optional<plan::Date> current_date;
  plan::Fen interest = 0;
  plan::Fen repayment = 0;  // regular payments plus prepayments: amount plus interest
  plan::Fen prepaid = 0;
  long periods = 0;
  plan::Date last_due;
  plan::Fen saved_interest = 0;  // against the plan without prepayments
  long saved_months = 0;
};
KeyFigures MakeKeyFigures(const plan::PlanResult& result, plan::Date today);

// The index of the first row due on or after `day`; rows.size() when all are earlier.
std::size_t FirstRowOnOrAfter(const plan::PlanResult& result, plan::Date day);

// A part's rate on the first due date on or after `day` (its last rate once it has ended);
// nullopt when the part has no rows.
std::optional<plan::Rate> PartRateOn(const plan::PlanResult& result, int part, plan::Date day);

plan::Date ToPlanDate(const QDate& date);
QDate ToQDate(plan::Date date);

}  // namespace gjj

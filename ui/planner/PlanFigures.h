// The texts of the figures the planner shows (read off a result by gjj/plan/PlanQueries.h): money
// with grouping on screen ("10,842.15") and without it in copies and files ("10842.15").
#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "GroupedFen.h"  // GroupedFenText, the money text on screen
#include "gjj/plan/PlanResult.h"

namespace gjj {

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

plan::Date ToPlanDate(const QDate& date);
QDate ToQDate(plan::Date date);

}  // namespace gjj

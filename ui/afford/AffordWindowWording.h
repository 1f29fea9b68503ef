// The words of 能贷多少 for a rejected household or quota table: one switch over the rules, so a
// new rule does not compile without its wording (-Wswitch). A household's problem is said under
// its field to the person typing there; a quota table's names the file, the place in it and the
// rule, as the command line does. Text from a user's file (a city, a tag) is shown as one short
// line of printable text.
#pragma once

#include <QString>

#include "gjj/afford/AffordError.h"
#include "gjj/afford/QuotaLayers.h"

namespace gjj {

QString AffordWindowWording(const afford::AffordError& error);

// "额度规则表 “/x/quota.json”：cities[0].name：须为非空文本".
QString QuotaTableProblem(const afford::QuotaLayerError& error);

// A bonus as its box shows it: its caption and what it adds, "多子女家庭（+40.00%）",
// "绿色建筑（+100,000.00 元）", an amount for one borrower and one for two, or "（数额未知）".
QString BonusCaption(const afford::QuotaTable& table, const afford::Bonus& bonus);

// Money as the planner shows it: "600,000.00 元".
QString YuanText(plan::Fen fen);

// A name from a user's file as the window shows it: one line of printable text, at most `most`
// characters (the rest as "…").
QString ShownName(const std::string& name, int most = 24);

}  // namespace gjj

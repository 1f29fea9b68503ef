// Money in fen as the windows show it on screen: grouped by thousands ("10,842.15"), shared by
// the planner and 能贷多少.
#pragma once

#include <QString>

#include "gjj/plan/PlanTypes.h"

namespace gjj {

// 1084215 -> "10,842.15"; -5 -> "-0.05"; 0 -> "0.00".
QString GroupedFenText(plan::Fen fen);

}  // namespace gjj

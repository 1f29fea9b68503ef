// How the planner window words a rejected field: one switch over the rules, so a new rule does
// not compile without its words here (-Wswitch).
#pragma once

#include <QString>

#include "gjj/plan/PlanSolvers.h"
#include "gjj/planfile/FieldError.h"

namespace gjj {

// The window's words for an error of a plan being edited: a field's own rule as the window's
// fields put it ("金额须大于 0，…"); anything else in the words of the file (FileWording).
QString WindowWording(const plan::FieldError& error);

// The window's words for an error of a plan file being opened: the file's words, as the field
// is named in the file, except that a file of a newer version is said so for the window.
QString WindowFileWording(const plan::FieldError& error);

// "名称最多 100 个字符": the limit of a plan's name, as the name field and the checks say it.
QString NameLengthText();

// Why the part editor's 月供 → 金额 / 月供 → 期限 found no answer.
QString SolveFailureText(const plan::SolveFailure& failure);

}  // namespace gjj

// The planner's look, taken from the calculator: 宋体 for fields and tables, red messages in the
// note font, maroon choice lists, white panels.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "TextColour.h"

class QLabel;
class QWidget;

namespace gjj {

inline const QColor kPlannerMessageRed(0xff, 0x00, 0x00);
inline const QColor kPlannerNoteGrey(0x80, 0x80, 0x80);
inline const QColor kPlannerMaroon(0x80, 0x00, 0x00);

QFont PlannerFont();      // fields, labels, tables
QFont PlannerNoteFont();  // messages and notes

// An empty, hidden label for a field's error, in red; ShowPlannerMessage fills it.
QLabel* MakeErrorLabel(QWidget* parent, const char* name);
// Shows `text` under `field` (hidden when empty) and ties it to the field for screen readers,
// before the field's own description; raises the alert only when the text changes, so a
// recalculation does not repeat it.
void ShowPlannerMessage(QLabel& message, QWidget* field, const QString& text);

// `label` names `field`: its buddy and the field's accessible name (without the trailing "：").
void TieLabel(QLabel* label, QWidget* field);

}  // namespace gjj

// A widget's text in one colour, whatever role draws it (labels, edits, buttons, lists).
#pragma once

#include <QColor>

class QWidget;

namespace gjj {

void SetTextColour(QWidget* widget, const QColor& colour);

}  // namespace gjj

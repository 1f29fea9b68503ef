#include "QtFieldAdapters.h"

#include <QLabel>
#include <QLineEdit>

namespace gjj {

std::string QtEditField::Text() const {
  return edit_.text().toStdString();
}

// Like an edit control given new text, the caret goes to the start, which shows the leading digits.
void QtEditField::SetText(const std::string& text) {
  edit_.setText(QString::fromStdString(text));
  edit_.setCursorPosition(0);
}

void QtEditField::SelectAll() {
  edit_.selectAll();
}

// Not a tab focus, so the line edit keeps the selection just made.
void QtEditField::SetFocus() {
  edit_.setFocus(Qt::OtherFocusReason);
}

void QtMessageLabel::SetText(const std::string& text) {
  label_.setText(QString::fromStdString(text));
  const int needed = label_.sizeHint().width();
  if (needed > label_.width()) label_.resize(needed, label_.height());
}

}  // namespace gjj

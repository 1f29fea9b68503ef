#include "PlannerStyle.h"

#include <QLabel>
#include <QPalette>

#include "Accessibility.h"
#include "FontSubstitutes.h"

namespace gjj {

QFont PlannerFont() {
  return PixelFont(QStringLiteral("宋体"), 14);
}

QFont PlannerNoteFont() {
  return PixelFont(QStringLiteral("MS Sans Serif"), 12);
}

QLabel* MakeErrorLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(PlannerNoteFont());
  SetTextColour(label, kPlannerMessageRed);
  label->hide();
  return label;
}

void ShowPlannerMessage(QLabel& message, QWidget* field, const QString& text) {
  if (message.text() == text && message.isHidden() == text.isEmpty()) return;
  // A field's own description (what it is) is read after its message and comes back alone.
  static const char* const kOwnDescription = "gjjOwnDescription";
  QString own;
  if (field != nullptr) {
    if (!field->property(kOwnDescription).isValid())
      field->setProperty(kOwnDescription, field->accessibleDescription());
    own = field->property(kOwnDescription).toString();
  }
  ShowFieldMessage(message, field, text);
  if (!own.isEmpty())
    field->setAccessibleDescription(text.isEmpty() ? own : text + QLatin1Char('\n') + own);
  message.setVisible(!text.isEmpty());
}

void TieLabel(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  QString name = label->text();
  name.remove(u'&');
  if (name.endsWith(QStringLiteral("："))) name.chop(1);
  field->setAccessibleName(name);
}

}  // namespace gjj

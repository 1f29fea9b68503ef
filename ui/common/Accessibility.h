// What screen readers get. The picture controls: a PictureButton is a push button, a TMyImage a
// push button when it shows a picture (the title-bar buttons) and a link when it shows text; each
// has a press action that clicks it, and its name and description are the widget's accessible
// name and description (a text link's name is its text). And the events that announce changes.
#pragma once

#include <QString>
#include <functional>

class QAccessibleEvent;

class QLabel;
class QLineEdit;
class QWidget;

namespace gjj {

// Registers the interfaces with Qt's accessibility. Idempotent; the picture controls call it
// when they are made.
void InstallPictureAccessibility();

// Every accessibility event the program raises goes through here: to Qt, which passes it on to the
// screen reader's bridge while one listens, and to the observer when one is set. Tests observe
// here because Qt hands events on (and to an update handler) only while a platform accessibility
// bridge is active, which the offscreen platform never has.
void RaiseAccessibleEvent(QAccessibleEvent& event);
void SetAccessibleEventObserver(std::function<void(const QAccessibleEvent&)> observer);

// Tells screen readers that a result field now shows a new value.
void AnnounceValue(QLineEdit& field);

// Shows an error message in `message` and ties it to the field it is about as that field's
// description, so that a screen reader reads it with the field; a non-empty message is also
// raised as an alert. An empty text clears both.
void ShowFieldMessage(QLabel& message, QWidget* field, const QString& text);

}  // namespace gjj

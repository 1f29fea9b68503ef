#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "PictureButton.h"
#include "UMyImage.h"

namespace gjj {
namespace {

// A TMyImage is asked again each time: the same control may be made first and given its picture
// later, while its interface is kept for its lifetime.
class PictureControlInterface : public QAccessibleWidget {
 public:
  explicit PictureControlInterface(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Button) {}

  QAccessible::Role role() const override {
    const auto* image = qobject_cast<const TMyImage*>(widget());
    return image != nullptr && image->pixmap().isNull() ? QAccessible::Link : QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = role() == QAccessible::Link;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && text.isEmpty()) {
      if (const auto* label = qobject_cast<const QLabel*>(widget())) text = label->text();
    }
    return text;
  }

  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& action) override {
    if (action != pressAction()) return;
    if (auto* button = qobject_cast<PictureButton*>(widget())) {
      emit button->Clicked();
    } else if (auto* image = qobject_cast<TMyImage*>(widget())) {
      emit image->OnClick(image);
    }
  }

  QStringList keyBindingsForAction(const QString& /*action*/) const override { return {}; }
};

std::function<void(const QAccessibleEvent&)>& EventObserver() {
  static std::function<void(const QAccessibleEvent&)> observer;
  return observer;
}

QAccessibleInterface* PictureControlFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("gjj::PictureButton") ||
      class_name == QLatin1String("gjj::TMyImage")) {
    return new PictureControlInterface(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallPictureAccessibility() {
  static const bool installed = (QAccessible::installFactory(&PictureControlFactory), true);
  (void)installed;
}

void RaiseAccessibleEvent(QAccessibleEvent& event) {
  QAccessible::updateAccessibility(&event);
  if (EventObserver()) EventObserver()(event);
}

void SetAccessibleEventObserver(std::function<void(const QAccessibleEvent&)> observer) {
  EventObserver() = std::move(observer);
}

void AnnounceValue(QLineEdit& field) {
  QAccessibleValueChangeEvent event(&field, field.text());
  RaiseAccessibleEvent(event);
}

void ShowFieldMessage(QLabel& message, QWidget* field, const QString& text) {
  message.setText(text);
  if (field != nullptr) field->setAccessibleDescription(text);
  if (text.isEmpty()) return;
  QAccessibleEvent alert(&message, QAccessible::Alert);
  RaiseAccessibleEvent(alert);
}

}  // namespace gjj

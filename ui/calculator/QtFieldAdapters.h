// The panel's Qt edits and message labels as the field readers see them (UTF-8 text).
#pragma once

#include <string>

#include "FieldIo.h"

class QLabel;
class QWidget;
class QLineEdit;

namespace gjj {

class QtEditField final : public IEditField {
 public:
  explicit QtEditField(QLineEdit& edit) : edit_(edit) {}

  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SelectAll() override;
  void SetFocus() override;

 private:
  QLineEdit& edit_;
};

// A static text sizes itself to its text: the message is wider than the label's designed width,
// and a static text grows to the right instead of clipping. The message is also the description
// of the field it is about, for screen readers (see ShowFieldMessage).
class QtMessageLabel final : public IMessageLabel {
 public:
  explicit QtMessageLabel(QLabel& label, QWidget* field = nullptr) : label_(label), field_(field) {}

  void SetText(const std::string& text) override;

 private:
  QLabel& label_;
  QWidget* field_;
};

}  // namespace gjj

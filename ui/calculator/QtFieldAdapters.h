// The panel's Qt edits and message labels as the field readers see them (UTF-8 text).
#pragma once

#include <string>

#include "FieldIo.h"

class QLabel;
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
// and a static text grows to the right instead of clipping.
class QtMessageLabel final : public IMessageLabel {
 public:
  explicit QtMessageLabel(QLabel& label) : label_(label) {}

  void SetText(const std::string& text) override;

 private:
  QLabel& label_;
};

}  // namespace gjj

// What the field readers need of an edit field and its message label. The Qt widgets implement
// these; tests use plain fakes.
#pragma once

#include <string>

namespace gjj {

class IEditField {
 public:
  virtual ~IEditField() = default;
  virtual std::string Text() const = 0;  // UTF-8
  virtual void SetText(const std::string& text) = 0;
  virtual void SelectAll() = 0;
  virtual void SetFocus() = 0;
};

class IMessageLabel {
 public:
  virtual ~IMessageLabel() = default;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace gjj

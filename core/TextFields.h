// Edit field and message label that are nothing but their text: the fields of the command-line
// calculator, and of anything else that reads numbers without a window.
#pragma once

#include <string>
#include <utility>

#include "FieldIo.h"

namespace gjj {

// An edit field that is just its text; selecting and focusing mean nothing here.
class TextField : public IEditField {
 public:
  explicit TextField(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  void SelectAll() override {}
  void SetFocus() override {}

 private:
  std::string text_;
};

class TextLabel : public IMessageLabel {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gjj

// Edit field and message label fakes that remember what the readers did to them.
#pragma once

#include <string>
#include <utility>

#include "FieldIo.h"

namespace gjj::testing_support {

// Keeps the text and counts each SetText, SelectAll and SetFocus; text() reads the stored text
// without going through the interface.
class FakeEdit : public IEditField {
 public:
  explicit FakeEdit(std::string text = {}) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    ++set_text_calls;
  }
  void SelectAll() override { ++select_all_calls; }
  void SetFocus() override { ++focus_calls; }

  const std::string& text() const { return text_; }
  // The counters are public so a test can assert that a reader made no call at all.
  int set_text_calls = 0;
  int select_all_calls = 0;
  int focus_calls = 0;

 private:
  std::string text_;
};

// Counting SetText lets a test tell a label that was never written from one written with an empty
// text.
class FakeLabel : public IMessageLabel {
 public:
  void SetText(const std::string& text) override {
    text_ = text;
    ++set_text_calls;
  }
  const std::string& text() const { return text_; }
  int set_text_calls = 0;

 private:
  std::string text_;
};

}  // namespace gjj::testing_support

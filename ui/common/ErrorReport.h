// The application's top-level error report: every event handler runs through Guarded(), so an
// error escaping a handler (a calculation that divides by zero, say) is shown in one message box
// and never unwinds through Qt's own code. The program then goes on with the next event.
#pragma once

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <new>
#include <string_view>
#include <utility>

namespace gjj {

// The box's text: the message with "." appended when it is not empty and its last character
// sorts above ".".
//   "Floating point division by zero" -> "Floating point division by zero."
//   "Done!" -> "Done!";  "" -> ""
QString ErrorReportText(std::string_view message);

// Shows the report (text, caption = application title). Replaceable so that tests never block.
using ErrorBox = std::function<void(const QString& text, const QString& caption)>;
void SetErrorBox(ErrorBox box);  // an empty function restores the real message box

// Reports one error through the current box.
void ReportError(std::string_view message);
// Reports that memory ran out, in words of its own.
void ReportOutOfMemory();

// Runs a handler body; whatever it throws is reported, nothing escapes.
template <class Body>
void Guarded(Body&& body) noexcept {
  try {
    body();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("Unknown error");
  }
}

// A slot that runs `body` under Guarded, with the signal's arguments `body` takes:
//   connect(button, &QPushButton::clicked, this, GuardedSlot([this] { Save(); }));
//   connect(tabs, &QTabBar::currentChanged, this, GuardedSlot([this](int i) { Show(i); }));
template <class Body>
auto GuardedSlot(Body body) {
  // Constrained, so that Qt finds how many of the signal's arguments the body takes.
  return [body = std::move(body)]<class... Args>(
      Args && ... args) requires std::invocable<const Body&, Args...> {
    Guarded([&] { body(std::forward<Args>(args)...); });
  };
}

}  // namespace gjj

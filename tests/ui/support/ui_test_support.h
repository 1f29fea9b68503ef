// What the widget tests share: mouse and key input sent as the user's would be, progress windows
// cancelled, and the error box and URL opener replaced by recorders.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

#include "ErrorReport.h"
#include "UrlOpener.h"

// Declared by QtTest, which these tests do not link: lets the key pass the shortcut map first,
// as a key from the keyboard does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace gjj::ui_test {

// While any button is held it stays down, as a real mouse reports it; a release holds none.
inline void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button,
                      QPoint pos = {10, 10}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = {10, 10},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(widget, QEvent::MouseButtonPress, button, pos, modifiers);
  SendMouse(widget, QEvent::MouseButtonRelease, button, pos, modifiers);
}

// A key press straight to the widget, past any shortcut.
inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
}

// A key press as the keyboard delivers it: a matching shortcut wins, else the widget gets it.
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                     const QString& text = {}) {
  if (qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text)) return;
  SendKey(widget, key, modifiers, text);
}

// Runs `run` while cancelling each progress window of `owner` as soon as it shows; says whether
// one showed.
inline bool CancelProgressDuring(QWidget& owner, const std::function<void()>& run) {
  bool seen = false;
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    for (auto* progress : owner.findChildren<QProgressDialog*>()) {
      if (!progress->isVisible()) continue;
      seen = true;
      progress->cancel();
    }
  });
  canceller.start(20);
  run();
  canceller.stop();
  return seen;
}

// One call of the top-level error box.
struct ShownReport {
  QString text;
  QString caption;
};

// The error box and the URL opener replaced by recorders, so that nothing blocks or leaves the
// machine.
class RecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    SetErrorBox([this](const QString& text, const QString& caption) {
      reports_.push_back({text, caption});
    });
    SetUrlOpener([this](const QString& url) {
      opened_.push_back(url);
      return open_result_;
    });
  }
  void TearDown() override {
    SetErrorBox({});
    SetUrlOpener({});
  }

  std::vector<ShownReport> reports_;
  std::vector<QString> opened_;
  bool open_result_ = true;  // the opener's answer: false as with no browser
};

}  // namespace gjj::ui_test

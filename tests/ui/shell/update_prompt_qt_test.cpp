// The Qt prompt, offscreen: boxes are built on the GUI thread for a waiting worker, leave the
// rest of the application usable, and a request that is never served does not hang the worker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "UpdatePromptQt.h"

namespace gjj {
namespace {

// Runs the GUI thread's events until `done` or ten seconds.
bool PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

QMessageBox* VisibleBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
      return box;
  }
  return nullptr;
}

bool Ready(const std::future<bool>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A box that the update thread waits for, answered by `answer`.
struct AskCase {
  const char* name;
  std::function<void(QMessageBox*)> answer;
  bool expected;
};

TEST(UpdatePromptQt, QuestionBoxAnswersForTheWorker) {
  const AskCase cases[] = {
      {"Yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
      {"No", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
      {"Closed", [](QMessageBox* box) { box->close(); }, false},
  };
  QWidget main_window;
  main_window.show();
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.name);
    UpdatePromptQt prompt;
    std::future<bool> answer = std::async(std::launch::async, [&prompt] {
      return prompt.AskDownload("Kestova", "贷款利率调整、软件更新，去官网下载最新版软件？");
    });
    ASSERT_TRUE(PumpUntil([] { return VisibleBox() != nullptr; }));
    QMessageBox* box = VisibleBox();
    EXPECT_EQ(box->thread(), QApplication::instance()->thread());
    EXPECT_EQ(box->windowTitle(), QString("Kestova"));
    EXPECT_EQ(box->text(), QString::fromUtf8("贷款利率调整、软件更新，去官网下载最新版软件？"));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_FALSE(box->testAttribute(Qt::WA_QuitOnClose));
    // The main window stays usable while the worker waits.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main_window.isEnabled());
    EXPECT_FALSE(Ready(answer));

    c.answer(box);
    ASSERT_TRUE(PumpUntil([&] { return Ready(answer); }));
    EXPECT_EQ(answer.get(), c.expected);
    ASSERT_TRUE(PumpUntil([] { return VisibleBox() == nullptr; }));
  }
}

TEST(UpdatePromptQt, FailureBoxWaitsForOk) {
  UpdatePromptQt prompt;
  const std::string message = "打开失败，请访问官网 http://download.example.test 下载。";
  std::future<bool> shown = std::async(std::launch::async, [&] {
    prompt.ShowOpenFailure("Kestova", message);
    return true;
  });
  ASSERT_TRUE(PumpUntil([] { return VisibleBox() != nullptr; }));
  QMessageBox* box = VisibleBox();
  EXPECT_EQ(box->windowTitle(), QString("Kestova"));
  EXPECT_EQ(box->text(), QString::fromStdString(message));
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->parentWidget(), nullptr);
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_FALSE(Ready(shown));
  box->button(QMessageBox::Ok)->click();
  ASSERT_TRUE(PumpUntil([&] { return Ready(shown); }));
  ASSERT_TRUE(PumpUntil([] { return VisibleBox() == nullptr; }));
}

// Stands in for the browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QUrl url;
  bool on_gui_thread = false;
 public slots:
  void Open(const QUrl& opened) {
    url = opened;
    on_gui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
  }
};

TEST(UpdatePromptQt, OpensTheAddressOnTheGuiThread) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("http", &catcher, "Open");
  UpdatePromptQt prompt;
  std::future<bool> opened = std::async(
      std::launch::async, [&prompt] { return prompt.OpenUrl("http://download.example.test"); });
  ASSERT_TRUE(PumpUntil([&] { return Ready(opened); }));
  EXPECT_TRUE(opened.get());
  EXPECT_EQ(catcher.url, QUrl("http://download.example.test"));
  EXPECT_TRUE(catcher.on_gui_thread);
  QDesktopServices::unsetUrlHandler("http");

  std::future<bool> invalid = std::async(
      std::launch::async, [&prompt] { return prompt.OpenUrl("http://exa mple.test:99999/"); });
  ASSERT_TRUE(PumpUntil([&] { return Ready(invalid); }));
  EXPECT_FALSE(invalid.get());
}

TEST(UpdatePromptQt, RequestDroppedUnservedDoesNotHangTheWorker) {
  // As when the application ends with the request still queued.
  UpdatePromptQt prompt;
  std::atomic<bool> started{false};
  std::future<bool> answer = std::async(std::launch::async, [&] {
    started = true;
    return prompt.AskDownload("Kestova", "?");
  });
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the request be queued
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the worker still waits";
    // Answer the box so that the worker, and the test, can end.
    PumpUntil([] { return VisibleBox() != nullptr; });
    if (QMessageBox* box = VisibleBox()) box->close();
    PumpUntil([&] { return Ready(answer); });
    return;
  }
  EXPECT_FALSE(answer.get());
  EXPECT_EQ(VisibleBox(), nullptr);
}

TEST(UpdatePromptQt, GuiThreadCallsDoNotBlock) {
  UpdatePromptQt prompt;
  EXPECT_FALSE(prompt.AskDownload("Kestova", "?"));
  ASSERT_TRUE(PumpUntil([] { return VisibleBox() != nullptr; }));
  VisibleBox()->close();
  ASSERT_TRUE(PumpUntil([] { return VisibleBox() == nullptr; }));
}

TEST(UpdatePromptQt, ClosingTheMainWindowQuitsWhileABoxIsUp) {
  // The box is no window of the application's own: it neither holds up the quit nor survives it.
  UpdatePromptQt prompt;
  QWidget main_window;
  main_window.show();
  std::future<bool> answer =
      std::async(std::launch::async, [&prompt] { return prompt.AskDownload("Kestova", "?"); });
  bool box_seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!box_seen && VisibleBox() != nullptr) {
      box_seen = true;
      main_window.close();
    }
  });
  poll.start(5);
  QTimer give_up;
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  give_up.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(box_seen);
  // Quitting closed the box too, which answers No: the worker is not left waiting.
  const bool answered = PumpUntil([&] { return Ready(answer); });
  EXPECT_TRUE(answered);
  if (!answered) {
    if (QMessageBox* box = VisibleBox()) box->close();
    ASSERT_TRUE(PumpUntil([&] { return Ready(answer); }));
  }
  EXPECT_FALSE(answer.get());
}

}  // namespace
}  // namespace gjj

#include "update_prompt_qt_test.moc"

#include "UpdatePromptQt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <future>
#include <memory>

#include "RateTableNotice.h"
#include "UpdateFlow.h"
#include "UrlOpener.h"

namespace gjj {
namespace {

template <typename T>
using Answer = std::shared_ptr<std::promise<T>>;

// Runs `work` on the GUI thread and waits for what it puts into the promise. A promise that is
// dropped unanswered (the application went away with the request still queued) gives `fallback`.
// On the GUI thread itself waiting would deadlock, so the work is queued and `fallback` returned.
template <typename T, typename Work>
T OnGuiThread(Work work, T fallback) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return fallback;
  auto answer = std::make_shared<std::promise<T>>();
  std::future<T> result = answer->get_future();
  const bool on_gui_thread = QThread::currentThread() == app->thread();
  const bool queued = QMetaObject::invokeMethod(
      app,
      // Only the queued call holds the promise, so dropping the call breaks it.
      [work = std::move(work), answer = std::move(answer)] {
        try {
          work(answer);
        } catch (...) {
          // Nothing may unwind into the event loop; the dropped promise answers `fallback`.
        }
      },
      Qt::QueuedConnection);
  if (!queued || on_gui_thread) return fallback;
  try {
    return result.get();
  } catch (...) {
    return fallback;
  }
}

// A box without owner and without modality, deleted when closed; `done` gets the button.
template <typename Done>
void ShowBox(const std::string& caption, const std::string& text,
             QMessageBox::StandardButtons buttons, Done done) {
  auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(caption),
                              QString::fromStdString(text), buttons, nullptr);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->setWindowModality(Qt::NonModal);
  QObject::connect(box, &QDialog::finished, box, [done = std::move(done)](int button) {
    try {
      done(button);
    } catch (...) {
    }
  });
  box->show();
  box->raise();
  box->activateWindow();
}

}  // namespace

bool UpdatePromptQt::AskDownload(const std::string& caption, const std::string& question) {
  return OnGuiThread<bool>(
      [caption, question](const Answer<bool>& answer) {
        ShowBox(caption, question, QMessageBox::Yes | QMessageBox::No,
                [answer](int button) { answer->set_value(button == QMessageBox::Yes); });
      },
      false);
}

bool UpdatePromptQt::OpenUrl(const std::string& url) {
  return OnGuiThread<bool>(
      [url](const Answer<bool>& answer) {
        const QString target = QString::fromStdString(url);
        // gjj::OpenUrl, the seam every window opens addresses through (the member hides it).
        answer->set_value(QUrl(target).isValid() && gjj::OpenUrl(target));
      },
      false);
}

void UpdatePromptQt::ShowOpenFailure(const std::string& caption, const std::string& message) {
  OnGuiThread<bool>(
      [caption, message](const Answer<bool>& answer) {
        ShowBox(caption, message, QMessageBox::Ok, [answer](int) { answer->set_value(true); });
      },
      false);
}

void StartUpdateCheck() noexcept {
  try {
    StartUpdateCheckThread(
        std::make_shared<UpdatePromptQt>(),
        UpdateSites{GJJ_VERSION_FILE_URL, GJJ_DOWNLOAD_SITE_URL},
        StandardRateFetchJob(QCoreApplication::applicationDirPath().toStdString()),
        &RateTableNotice::Post);
  } catch (...) {
    // No check this time; the calculator works the same.
  }
}

}  // namespace gjj

// The calculator (one borderless window), or with --plan or a plan file the loan planner.
#include <malloc.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "ErrorReport.h"
#include "FontSubstitutes.h"
#include "GuiArguments.h"
#include "LocaleSeparators.h"
#include "PlannerWindow.h"
#include "QtTranslations.h"
#include "SettingsLocation.h"
#include "UFrmMain.h"
#include "UpdatePromptQt.h"

namespace {

constexpr int kUsage = 64;  // EX_USAGE

std::vector<std::string> ArgumentsAfterQt() {
  std::vector<std::string> args;
  const QStringList all = QCoreApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
  return args;
}

// Once the first window has painted, hands back to the system the memory that start-up used and
// freed (file and picture buffers, parsing scratch) instead of keeping it for later allocations.
class TrimAfterFirstPaint final : public QObject {
 public:
  explicit TrimAfterFirstPaint(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // After the paint: the timer runs once the event loop has finished this round.
      QTimer::singleShot(0, [] { ::malloc_trim(0); });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file size limit (ulimit -f) a write fails with EFBIG and the window says so, instead
  // of the signal ending the program with every unsaved plan.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> rc = gjj::app::AnswerInfoRequest(argc, argv)) return *rc;

  QApplication app(argc, argv);
  const gjj::app::GuiCommand command = gjj::app::ParseGuiArguments(ArgumentsAfterQt());
  if (command.kind == gjj::app::GuiCommand::Kind::kUsageError) {
    std::fprintf(stderr, "gjj: %s\nTry 'gjj --help' for more information.\n",
                 command.error.c_str());
    return kUsage;
  }
  gjj::InstallSettingsLocation();
  QApplication::setApplicationDisplayName(QStringLiteral("公积金贷款"));
  QApplication::setDesktopFileName(QStringLiteral("gjj"));
  gjj::InstallQtTranslations(app);
  gjj::InstallFontSubstitutes();
  gjj::InstallLocaleSeparators(app);

  if (command.planner) {
    // The planner alone: it deletes itself when closed, which ends the program. The calculator's
    // background check runs here too, so that a newer rate table reaches the open plans.
    auto* planner = new gjj::PlannerWindow;
    new TrimAfterFirstPaint(planner);
    planner->show();
    if (!command.plan_file.empty())
      gjj::Guarded([&] { planner->OpenFile(QString::fromLocal8Bit(command.plan_file)); });
    gjj::StartUpdateCheck();
    std::quick_exit(QApplication::exec());
  }
  gjj::TFrmMain main_window;
  new TrimAfterFirstPaint(&main_window);
  main_window.show();
  const int rc = QApplication::exec();
  // The update check may still wait on the network or show a box: end at once, as closing the
  // window promises, without tearing down what its thread still uses.
  std::quick_exit(rc);
}

// The calculator: one borderless window; no arguments, no files, no settings.
#include <QApplication>
#include <cstdlib>

#include "FontSubstitutes.h"
#include "HttpFetch.h"
#include "LocaleSeparators.h"
#include "QtTranslations.h"
#include "UFrmMain.h"

int main(int argc, char** argv) {
  gjj::InitHttpOnce();  // before any thread: the update check starts with the window
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gjj"));
  QApplication::setApplicationDisplayName(QStringLiteral("公积金贷款"));
  QApplication::setDesktopFileName(QStringLiteral("gjj"));
  gjj::InstallQtTranslations(app);
  gjj::InstallFontSubstitutes();
  gjj::InstallLocaleSeparators(app);

  gjj::TFrmMain main_window;
  main_window.show();
  const int rc = QApplication::exec();
  // The update check may still wait on the network or show a box: end at once, as closing the
  // window promises, without tearing down what its thread still uses.
  std::quick_exit(rc);
}

// The widget tests' entry: one offscreen QApplication for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

#include "DeferredViews.h"
#include "FontSubstitutes.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("公积金贷款"));
  gjj::InstallFontSubstitutes();
  gjj::SetDeferredViewsPath(QStringLiteral(GJJ_TEST_DEFERRED_VIEWS));
  return RUN_ALL_TESTS();
}

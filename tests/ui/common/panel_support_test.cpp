// The pieces the panel stands on: font mapping, locale separators and the picture button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLocale>
#include <string>
#include <vector>

#include "FontSubstitutes.h"
#include "LocaleSeparators.h"
#include "PictureButton.h"
#include "Separators.h"
#include "ui_test_support.h"

namespace gjj {
namespace {

TEST(FontSubstitutesTest, WindowsFamiliesResolveToInstalledFonts) {
  InstallFontSubstitutes();
  InstallFontSubstitutes();  // a second call adds nothing
  struct Row {
    const char* family;
    const char* resolved;
  };
  for (const Row& row : {Row{"宋体", "AR PL UMing CN"}, Row{"新宋体", "AR PL UMing CN"},
                         Row{"楷体", "AR PL UKai CN"}, Row{"MS Sans Serif", "DejaVu Sans"}}) {
    SCOPED_TRACE(row.family);
    QFont font(QString::fromUtf8(row.family));
    font.setPixelSize(16);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), row.resolved);
  }
}

class SeparatorsRestorer : public testing::Test {
 protected:
  void TearDown() override { SetCurrentSeparators(saved_); }
  Separators saved_ = CurrentSeparators();
};

using LocaleSeparatorsTest = SeparatorsRestorer;

TEST_F(LocaleSeparatorsTest, TakesSingleAsciiSeparatorsAndFallsBackOtherwise) {
  struct Row {
    const char* locale;
    char decimal;
    char thousands;
  };
  const Row rows[] = {
      {"en_US", '.', ','},
      {"de_DE", ',', '.'},
      {"fr_FR", ',', ','},  // the group is a narrow no-break space
      {"ar_EG", '.', ','},  // Arabic separators are not ASCII
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    const Separators separators = SeparatorsFromLocale(QLocale(QString::fromLatin1(row.locale)));
    EXPECT_EQ(separators.decimal, row.decimal);
    EXPECT_EQ(separators.thousands, row.thousands);
  }
}

TEST_F(LocaleSeparatorsTest, LocaleChangeEventReadsTheSystemLocaleAgain) {
  InstallLocaleSeparators(*QCoreApplication::instance());
  InstallLocaleSeparators(*QCoreApplication::instance());
  const Separators system = SeparatorsFromLocale(QLocale::system());
  SetCurrentSeparators({'#', '~'});

  // The change reaches widgets too; only the application's own event counts, and once.
  QWidget widget;
  QEvent widget_change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(&widget, &widget_change);
  EXPECT_EQ(CurrentSeparators().decimal, '#');

  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(CurrentSeparators().decimal, system.decimal);
  EXPECT_EQ(CurrentSeparators().thousands, system.thousands);
  EXPECT_EQ(QCoreApplication::instance()
                ->findChildren<QObject*>(QStringLiteral("gjj_locale_separators"),
                                         Qt::FindDirectChildrenOnly)
                .size(),
            1);
}

class PictureButtonTest : public testing::Test {
 protected:
  void Press(Qt::MouseButton button, QPoint pos = {10, 10}) {
    ui_test::SendMouse(&button_, QEvent::MouseButtonPress, button, pos);
  }
  void Release(Qt::MouseButton button, QPoint pos = {10, 10}) {
    ui_test::SendMouse(&button_, QEvent::MouseButtonRelease, button, pos);
  }

  void SetUp() override {
    button_.resize(75, 29);
    QObject::connect(&button_, &PictureButton::MouseDown, [this] { ++downs_; });
    QObject::connect(&button_, &PictureButton::MouseUp, [this] { ++ups_; });
    QObject::connect(&button_, &PictureButton::Clicked, [this] { ++clicks_; });
  }

  PictureButton button_;
  int downs_ = 0;
  int ups_ = 0;
  int clicks_ = 0;
};

TEST_F(PictureButtonTest, EveryMouseButtonPressesOnlyTheLeftClicks) {
  for (Qt::MouseButton mouse : {Qt::RightButton, Qt::MiddleButton}) {
    Press(mouse);
    Release(mouse);
  }
  EXPECT_EQ(downs_, 2);
  EXPECT_EQ(ups_, 2);
  EXPECT_EQ(clicks_, 0);

  Press(Qt::LeftButton);
  Release(Qt::LeftButton);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(downs_, 3);
  EXPECT_EQ(ups_, 3);
}

TEST_F(PictureButtonTest, ReleaseOutsideIsNoClick) {
  Press(Qt::LeftButton);
  Release(Qt::LeftButton, {200, 10});
  EXPECT_EQ(clicks_, 0);
  EXPECT_EQ(ups_, 1);  // the picture still comes back up
}

TEST_F(PictureButtonTest, ClickComesBeforeItsMouseUp) {
  std::vector<std::string> order;
  QObject::connect(&button_, &PictureButton::Clicked, [&] { order.push_back("click"); });
  QObject::connect(&button_, &PictureButton::MouseUp, [&] { order.push_back("up"); });
  Press(Qt::LeftButton);
  Release(Qt::LeftButton);
  EXPECT_EQ(order, (std::vector<std::string>{"click", "up"}));
}

TEST_F(PictureButtonTest, DoubleClickIsOneClick) {
  Press(Qt::LeftButton);
  Release(Qt::LeftButton);
  ui_test::SendMouse(&button_, QEvent::MouseButtonDblClick, Qt::LeftButton);
  Release(Qt::LeftButton);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(downs_, 2);
  EXPECT_EQ(ups_, 2);
}

TEST(PictureListTest, KeepsItsSizeAndAnswersNullOutOfRange) {
  PictureList list(QSize(75, 29));
  QPixmap big(150, 58);
  big.fill(Qt::red);
  list.Add(big);
  list.Add(QPixmap());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Picture(0).size(), QSize(75, 29));
  EXPECT_TRUE(list.Picture(1).isNull());
  EXPECT_TRUE(list.Picture(2).isNull());
  EXPECT_TRUE(list.Picture(-1).isNull());
}

}  // namespace
}  // namespace gjj

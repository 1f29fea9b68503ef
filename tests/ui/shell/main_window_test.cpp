// The main window: frame and size, the embedded panel, title-bar buttons, dragging, links, the
// update check's start and the top-level error report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <string>
#include <vector>

#include "ErrorReport.h"
#include "JpegImage.h"
#include "PictureButton.h"
#include "ScheduleView.h"
#include "UFrmGjj.h"
#include "UFrmMain.h"
#include "UMyImage.h"
#include "ui_test_support.h"

namespace gjj {
namespace {

using ui_test::Click;
using ui_test::SendKey;
using ui_test::SendMouse;

bool SamePicture(const QPixmap& shown, const char* resource) {
  return shown.toImage().convertToFormat(QImage::Format_RGB32) ==
         LoadPicture(QString::fromLatin1(resource)).toImage().convertToFormat(QImage::Format_RGB32);
}

class MainWindowTest : public ui_test::RecordingTest {
 protected:
  void SetUp() override {
    TFrmMain::SetUpdateStarter([this] { ++update_checks_; });
    RecordingTest::SetUp();
    open_result_ = false;  // no browser here: the failure must stay silent
    window_ = new TFrmMain;
    window_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete window_;
    TFrmMain::SetUpdateStarter({});
    RecordingTest::TearDown();
  }
  template <class T = QWidget>
  T* Find(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }

  TFrmMain* window_ = nullptr;
  int update_checks_ = 0;
};

TEST_F(MainWindowTest, IsABorderlessFixedWindowCentredOnTheScreen) {
  EXPECT_TRUE(window_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window_->size(), QSize(933, 577));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Brenholt"));
  const QRect screen = window_->screen()->availableGeometry();
  EXPECT_LE(std::abs(window_->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(window_->geometry().center().y() - screen.center().y()), 1);
}

TEST_F(MainWindowTest, PicturesAndLabelsStandAsDesigned) {
  struct Row {
    const char* name;
    QRect geometry;
  };
  const Row rows[] = {
      {"Image1", {0, 0, 933, 121}},   {"Image2", {0, 554, 933, 23}},
      {"Image3", {0, 121, 933, 433}}, {"BtnClose", {903, 0, 30, 30}},
      {"BtnMini", {872, 0, 30, 30}},  {"Label1", {7, 10, 241, 25}},
      {"Image4", {0, 121, 933, 433}}, {"Label2", {664, 560, 255, 13}},
      {"Label6", {199, 71, 620, 19}}, {"Label7", {58, 73, 133, 17}},
      {"Panel1", {4, 125, 921, 425}}, {"FrmGjj1", {0, 0, 921, 425}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = Find(row.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), row.geometry);
  }
  EXPECT_EQ(Find<QLabel>("Label7")->text(), QStringLiteral("欢迎访问官网："));
  EXPECT_TRUE(Find<QLabel>("Label2")->text().startsWith(QStringLiteral("Brenholt  v1.0  ")));
  // The panel is drawn above the picture that frames it.
  EXPECT_EQ(Find("Image4")->parentWidget(), Find("Panel1")->parentWidget());
}

TEST_F(MainWindowTest, EmbeddedPanelDiffersInItsThreeSettings) {
  TFrmGjj* panel = window_->Calculator();
  EXPECT_EQ(panel->Label3->width(), 250);
  EXPECT_EQ(panel->RBtnBenJin->x(), 216);

  // The reset button goes through the main window and still resets the panel.
  panel->TxtMonths->setText(QStringLiteral("77"));
  panel->TxtRate->setText(QStringLiteral("9.99"));
  panel->RBtnBenJin->setChecked(true);
  Click(panel->ResetButton());
  EXPECT_EQ(panel->TxtMonths->text(), QStringLiteral("240"));
  EXPECT_EQ(panel->TxtRate->text(), QStringLiteral("5.15"));
  EXPECT_TRUE(panel->RBtnBenXi->isChecked());
}

TEST_F(MainWindowTest, TitleButtonsLightUpUnderTheMouseAndGoBackOnLeave) {
  struct Row {
    const char* button;
    const char* lit;
    const char* normal;
  };
  for (const Row& row : {Row{"BtnClose", ":/assets/close_hover.jpg", ":/assets/close_normal.jpg"},
                         Row{"BtnMini", ":/assets/mini_hover.jpg", ":/assets/mini_normal.jpg"}}) {
    SCOPED_TRACE(row.button);
    auto* button = Find<TMyImage>(row.button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(SamePicture(button->pixmap(), row.normal));
    SendMouse(button, QEvent::MouseMove, Qt::NoButton, {10, 10});
    EXPECT_TRUE(SamePicture(button->pixmap(), row.lit));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_TRUE(SamePicture(button->pixmap(), row.normal));
  }
}

TEST_F(MainWindowTest, MinimiseAndCloseButtons) {
  Click(Find("BtnMini"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->windowState() & Qt::WindowMinimized);

  Click(Find("BtnClose"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(MainWindowTest, AnyMouseButtonOnTheDragAreasMovesTheWindow) {
  // Offscreen there is no window manager to move the window, so it follows the mouse itself.
  for (const char* area : {"Image1", "Label1", "Image4"}) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      SCOPED_TRACE(std::string(area) + (button == Qt::LeftButton ? " left" : " right"));
      QWidget* widget = Find(area);
      const QPoint before = window_->pos();
      SendMouse(widget, QEvent::MouseButtonPress, button, {2, 2});
      SendMouse(widget, QEvent::MouseMove, button, {32, 22});
      SendMouse(widget, QEvent::MouseButtonRelease, button, {32, 22});
      EXPECT_EQ(window_->pos(), before + QPoint(30, 20));
    }
  }
}

TEST_F(MainWindowTest, LinksOpenTheHomePageAndIgnoreAFailure) {
  for (const char* link : {"Label2", "Label6", "Label7"}) Click(Find(link));
  ASSERT_EQ(opened_.size(), 3u);
  for (const QString& url : opened_) EXPECT_EQ(url, QStringLiteral(GJJ_TEST_HOME_PAGE_URL));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(MainWindowTest, ALinkOpensOnlyForAPressAndReleaseOnIt) {
  QWidget* link = Find("Label7");
  // Pressed on the link, released beside it: no click.
  SendMouse(link, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  SendMouse(link, QEvent::MouseButtonRelease, Qt::LeftButton, {5, link->height() + 40});
  // Released on the link without a press there (the press began on another link): no click.
  SendMouse(Find("Label6"), QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  SendMouse(link, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_TRUE(opened_.empty());
}

TEST_F(MainWindowTest, UpdateCheckStartsOncePerRun) {
  EXPECT_EQ(update_checks_, 1);
  window_->showMinimized();
  QCoreApplication::processEvents();
  window_->showNormal();
  window_->hide();
  window_->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(update_checks_, 1);
}

TEST_F(MainWindowTest, FailedCalculationReachesTheErrorReportAndKeepsTheTable) {
  TFrmGjj* panel = window_->Calculator();
  panel->TxtLoan->setText(QStringLiteral("100"));
  panel->BtnCalcClick();
  const int rows = panel->LVDaiKuan->SourceRowCount();
  const QString payment = panel->TxtPayment->text();
  ASSERT_EQ(rows, 240);

  panel->TxtMonths->setText(QStringLiteral("0"));
  SendKey(panel->TxtMonths, Qt::Key_Return);

  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].text, QStringLiteral("Floating point division by zero."));
  EXPECT_EQ(reports_[0].caption, QStringLiteral("公积金贷款"));
  EXPECT_EQ(panel->LVDaiKuan->SourceRowCount(), rows);
  EXPECT_EQ(panel->TxtPayment->text(), payment);
}

TEST(ErrorReportText, AppendsAFullStopOnlyAfterACharacterAboveIt) {
  struct Row {
    const char* message;
    const char* shown;
  };
  const Row rows[] = {
      {"Floating point division by zero", "Floating point division by zero."},
      {"Invalid floating point operation", "Invalid floating point operation."},
      {"Done!", "Done!"},  // '!' sorts below '.'
      {"", ""},            // nothing to end
      {"Ends.", "Ends."},  // a full stop is not above itself
      {"Version 2", "Version 2."},
      {"出错了", "出错了."},  // any non-ASCII byte sorts above '.'
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ErrorReportText(row.message), QString::fromUtf8(row.shown));
  }
}

TEST(Guarded, ReportsWhatAHandlerThrowsAndGoesOn) {
  std::vector<QString> reports;
  SetErrorBox([&](const QString& text, const QString&) { reports.push_back(text); });
  Guarded([] { throw std::runtime_error("boom"); });
  Guarded([] { throw 42; });
  // Memory running out is said in the program's words, not the library's "std::bad_alloc".
  Guarded([] { throw std::bad_alloc(); });
  bool ran = false;
  Guarded([&] { ran = true; });
  SetErrorBox({});
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], QStringLiteral("boom."));
  EXPECT_FALSE(reports[1].isEmpty());
  EXPECT_EQ(reports[2], QStringLiteral("内存不足，未能完成：请关闭其他程序，或把计算改小后再试"));
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace gjj

// The window at a device pixel ratio of 2 (QT_SCALE_FACTOR=2, set by CTest): the same logical
// layout, and the pictures drawn from their double-size files pixel for pixel, not enlarged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>

#include "JpegImage.h"
#include "PictureButton.h"
#include "UFrmGjj.h"
#include "UFrmMain.h"
#include "UMyImage.h"

namespace gjj {
namespace {

QImage DoubleSizeFile(const char* resource) {
  QFile file(DoubleSizePath(QString::fromLatin1(resource)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resource;
  return DecodeJpeg(file.readAll()).convertToFormat(QImage::Format_RGB32);
}

class HiDpiWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    TFrmMain::SetUpdateStarter([] {});
    window_ = new TFrmMain;
    window_->show();
    QCoreApplication::processEvents();
    shot_ = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  void TearDown() override {
    delete window_;
    TFrmMain::SetUpdateStarter({});
  }

  // The window's pixels over the logical rectangle `area`.
  QImage Shot(const QRect& area) const {
    return shot_.copy(QRect(area.topLeft() * 2, area.size() * 2));
  }

  TFrmMain* window_ = nullptr;
  QImage shot_;
};

TEST_F(HiDpiWindowTest, LayoutStaysInLogicalPixels) {
  EXPECT_EQ(window_->size(), QSize(933, 577));
  EXPECT_EQ(shot_.size(), QSize(1866, 1154));
  const struct {
    const char* name;
    QRect geometry;
  } rows[] = {
      {"Image1", {0, 0, 933, 121}},     {"BtnClose", {903, 0, 30, 30}},
      {"BtnMini", {872, 0, 30, 30}},    {"BtnCalc", {121, 261, 75, 29}},
      {"BtnReset", {210, 261, 75, 29}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto* widget = window_->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), row.geometry);
  }
}

// Where nothing is drawn over them, the pictures on screen are their double-size files exactly.
TEST_F(HiDpiWindowTest, PicturesAreDrawnFromTheirDoubleSizeFiles) {
  auto* panel_origin = window_->findChild<QWidget*>(QStringLiteral("FrmGjj1"));
  ASSERT_NE(panel_origin, nullptr);
  const QPoint panel = panel_origin->mapTo(window_, QPoint(0, 0));
  const struct {
    const char* name;
    const char* resource;
    QRect area;        // logical, in the window
    QRect in_picture;  // logical, in the picture
  } rows[] = {
      // The banner right of the links and left of the title buttons, where no text lies.
      {"banner", ":/assets/banner.jpg", {822, 30, 100, 91}, {822, 30, 100, 91}},
      {"footer", ":/assets/footer.jpg", {0, 554, 600, 23}, {0, 0, 600, 23}},
      {"close", ":/assets/close_normal.jpg", {903, 0, 30, 30}, {0, 0, 30, 30}},
      {"minimise", ":/assets/mini_normal.jpg", {872, 0, 30, 30}, {0, 0, 30, 30}},
      {"calculate",
       ":/assets/btn_calc_up.jpg",
       QRect(panel + QPoint(121, 261), QSize(75, 29)),
       {0, 0, 75, 29}},
      {"reset",
       ":/assets/btn_reset_up.jpg",
       QRect(panel + QPoint(210, 261), QSize(75, 29)),
       {0, 0, 75, 29}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QImage file = DoubleSizeFile(row.resource);
    ASSERT_FALSE(file.isNull());
    const QRect in_file(row.in_picture.topLeft() * 2, row.in_picture.size() * 2);
    EXPECT_TRUE(Shot(row.area) == file.copy(in_file));
  }
}

}  // namespace
}  // namespace gjj

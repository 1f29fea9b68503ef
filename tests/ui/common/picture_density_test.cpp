// Pictures for screens whose device pixel ratio is above 1: the "@2x" file, marked so that it
// covers the same logical size, and the picture controls sized in logical pixels.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QPixmap>

#include "JpegImage.h"
#include "PictureButton.h"
#include "UMyImage.h"

namespace gjj {
namespace {

TEST(PictureDensityTest, DoubleSizeFileSitsBesideThePicture) {
  const struct {
    const char* name;
    QString path;
    QString expected;
  } rows[] = {
      {"resource", ":/assets/banner.jpg", ":/assets/banner@2x.jpg"},
      {"dot_in_folder", "/tmp/a.b/picture", "/tmp/a.b/picture@2x"},
      {"no_suffix", "picture", "picture@2x"},
      {"last_suffix_only", "x.tar.gz", "x.tar@2x.gz"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DoubleSizePath(row.path), row.expected);
  }
}

// Every window picture that has a double-size twin: above a ratio of 1 the twin is read, with
// twice the pixels of the picture in each direction and the picture's logical size.
TEST(PictureDensityTest, EachDoubleSizePictureCoversItsPictureExactly) {
  InitAssets();
  int twins = 0;
  QDirIterator it(QStringLiteral(":/assets"));
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QLatin1String("@2x"))) continue;
    if (!QFile::exists(DoubleSizePath(path))) continue;
    SCOPED_TRACE(path.toStdString());
    ++twins;
    const QPixmap plain = LoadPicture(path, 1.0);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.devicePixelRatio(), 1.0);
    for (const qreal ratio : {1.5, 2.0, 3.0}) {
      const QPixmap sharp = LoadPicture(path, ratio);
      ASSERT_FALSE(sharp.isNull());
      EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
      EXPECT_EQ(sharp.size(), plain.size() * 2);
      EXPECT_EQ(sharp.deviceIndependentSize().toSize(), plain.size());
    }
  }
  // banner, footer, background, two gold buttons and two title buttons, each in two states
  EXPECT_EQ(twins, 11);
}

TEST(PictureDensityTest, PictureWithoutTwinStaysAsItIs) {
  const QPixmap icon = LoadPicture(QStringLiteral(":/assets/icon_window.png"), 2.0);
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.devicePixelRatio(), 1.0);
  EXPECT_EQ(icon.size(), QSize(128, 128));
  EXPECT_TRUE(LoadPicture(QStringLiteral(":/assets/missing.jpg"), 2.0).isNull());
}

TEST(PictureDensityTest, ControlsTakeTheLogicalSizeOfADenserPicture) {
  const QPixmap sharp = LoadPicture(QStringLiteral(":/assets/close_normal.jpg"), 2.0);
  ASSERT_EQ(sharp.devicePixelRatio(), 2.0);
  TMyImage image;
  image.SetPicture(sharp);
  EXPECT_EQ(image.size(), QSize(30, 30));

  // A list keeps a dense picture of its logical size untouched, and scales one of another size
  // to its logical size at the picture's own density.
  PictureList list(QSize(75, 29));
  list.Add(LoadPicture(QStringLiteral(":/assets/btn_calc_up.jpg"), 2.0));
  list.Add(sharp);
  EXPECT_EQ(list.Picture(0).size(), QSize(150, 58));
  EXPECT_EQ(list.Picture(0).devicePixelRatio(), 2.0);
  EXPECT_EQ(list.Picture(1).size(), QSize(150, 58));
  EXPECT_EQ(list.Picture(1).devicePixelRatio(), 2.0);
}

}  // namespace
}  // namespace gjj

#include "JpegImage.h"

#include <png.h>
#include <turbojpeg.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <memory>

// Q_INIT_RESOURCE declares the registration function, which lives in the global namespace.
static void RegisterAssetResources() {
  Q_INIT_RESOURCE(gjj);
}

namespace gjj {
namespace {

// No picture of ours comes near this; it only keeps a stray file from being read whole.
constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

struct TjDestroy {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDestroy>;

bool IsJpegName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, int maxSide) {
  if (data.isEmpty()) return {};
  TjHandle handle(tjInitDecompress());
  if (!handle) return {};

  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  const auto size = static_cast<unsigned long>(data.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes, size, &width, &height, &subsampling, &colorspace) !=
      0) {
    return {};
  }
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return {};

  QImage image(width, height, QImage::Format_RGB888);
  if (image.isNull()) return {};  // allocation refused
  // libjpeg pads a truncated or damaged stream with grey and only warns; TurboJPEG then reports
  // failure, and stopping at the first warning spares decoding the rest. Bounding the scans keeps
  // a hostile progressive file from taking minutes.
  int flags = TJFLAG_STOPONWARNING;
#ifdef TJFLAG_LIMITSCANS
  flags |= TJFLAG_LIMITSCANS;
#endif
  if (tjDecompress2(handle.get(), bytes, size, image.bits(), width,
                    static_cast<int>(image.bytesPerLine()), height, TJPF_RGB, flags) != 0) {
    return {};
  }
  return image;
}

QImage DecodePng(const QByteArray& data, int maxSide) {
  if (data.isEmpty()) return {};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, data.constData(), static_cast<size_t>(data.size())) ==
      0) {
    return {};
  }
  const auto free_png = [&png] { png_image_free(&png); };
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(maxSide) ||
      png.height > static_cast<png_uint_32>(maxSide)) {
    free_png();
    return {};
  }
  png.format = PNG_FORMAT_RGBA;  // 8 bits a channel, not premultiplied: QImage's RGBA8888
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGBA8888);
  if (image.isNull()) {  // allocation refused
    free_png();
    return {};
  }
  if (png_image_finish_read(&png, nullptr, image.bits(),
                            static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
    free_png();
    return {};
  }
  return image;
}

void InitAssets() {
  static const bool registered = (RegisterAssetResources(), true);
  (void)registered;
}

namespace {

QPixmap ReadPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) return {};
  const QByteArray data = file.read(kMaxPictureFileBytes + 1);
  if (data.size() > kMaxPictureFileBytes) return {};

  const QImage image = IsJpegName(path) ? DecodeJpeg(data) : DecodePng(data);
  if (image.isNull()) return {};
  return QPixmap::fromImage(image);
}

}  // namespace

QString DoubleSizePath(const QString& resourcePath) {
  const qsizetype slash = resourcePath.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = resourcePath.lastIndexOf(QLatin1Char('.'));
  const qsizetype end = dot > slash ? dot : resourcePath.size();
  return resourcePath.left(end) + QStringLiteral("@2x") + resourcePath.mid(end);
}

QPixmap LoadPicture(const QString& resourcePath, qreal devicePixelRatio) {
  InitAssets();
  if (devicePixelRatio > 1) {
    QPixmap sharp = ReadPicture(DoubleSizePath(resourcePath));
    if (!sharp.isNull()) {
      sharp.setDevicePixelRatio(2);
      return sharp;
    }
  }
  return ReadPicture(resourcePath);
}

QPixmap LoadPicture(const QString& resourcePath) {
  const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
  return LoadPicture(resourcePath, app != nullptr ? app->devicePixelRatio() : 1.0);
}

}  // namespace gjj

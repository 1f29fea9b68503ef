#include "JpegImage.h"

#include <turbojpeg.h>

#include <QFile>
#include <QFileInfo>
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

void InitAssets() {
  static const bool registered = (RegisterAssetResources(), true);
  (void)registered;
}

QPixmap LoadPicture(const QString& resourcePath) {
  InitAssets();
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) return {};
  const QByteArray data = file.read(kMaxPictureFileBytes + 1);
  if (data.size() > kMaxPictureFileBytes) return {};

  const QImage image = IsJpegName(resourcePath) ? DecodeJpeg(data) : QImage::fromData(data, "PNG");
  if (image.isNull()) return {};
  return QPixmap::fromImage(image);
}

}  // namespace gjj

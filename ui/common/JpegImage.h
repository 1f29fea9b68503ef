// The window's pictures: JPEGs are decoded by libjpeg-turbo directly, so the program does not
// depend on which image plugins the Qt installation carries.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace gjj {

// Larger pictures are refused, so that a bad header cannot make the decoder allocate at will.
inline constexpr int kMaxJpegSide = 8192;

// Decodes a whole JPEG into a Format_RGB888 image. Returns a null image when the data is empty,
// is not a JPEG, is corrupt or truncated (any decoder warning counts as failure), or when either
// side is above maxSide. Safe on any input; needs no application object.
QImage DecodeJpeg(const QByteArray& data, int maxSide = kMaxJpegSide);

// Decodes a whole PNG into a Format_RGBA8888 image (libpng, no Qt image plugin: Qt's own reader
// loads every installed image-format plugin to ask whether it reads PNG). Returns a null image
// when the data is empty, is not a PNG, is corrupt or truncated, or when either side is above
// maxSide. Safe on any input; needs no application object.
QImage DecodePng(const QByteArray& data, int maxSide = kMaxJpegSide);

// Makes sure the compiled-in pictures are registered under ":/assets/". They live in a static
// library, whose resource object is linked only if something refers to it; this function does.
// LoadPicture calls it itself; call it before reading ":/assets/" any other way. Idempotent.
void InitAssets();

// Reads a picture file, usually a resource such as ":/assets/banner.jpg": ".jpg"/".jpeg" through
// DecodeJpeg, anything else through DecodePng. For a device pixel ratio above 1 it reads the
// picture drawn at twice the size beside it ("banner@2x.jpg") when there is one, and marks it with
// a device pixel ratio of 2, so that it covers the same logical size with twice the pixels. Returns
// a null pixmap when the file is missing, too large or undecodable. Like every QPixmap, needs a
// QGuiApplication and the GUI thread.
QPixmap LoadPicture(const QString& resourcePath, qreal devicePixelRatio);

// LoadPicture for the application's screens: the highest device pixel ratio among them.
QPixmap LoadPicture(const QString& resourcePath);

// "dir/name@2x.ext" for "dir/name.ext".
QString DoubleSizePath(const QString& resourcePath);

}  // namespace gjj

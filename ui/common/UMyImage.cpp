#include "UMyImage.h"

#include <QMouseEvent>

namespace gjj {

TMyImage::TMyImage(QWidget* parent) : QLabel(parent) {
  setMouseTracking(true);  // move events without a pressed button, for the hover picture
  setScaledContents(false);
}

void TMyImage::SetPicture(const QPixmap& picture) {
  setPixmap(picture);
  if (!picture.isNull()) resize(picture.size());
}

void TMyImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void TMyImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit OnClick(this);
}

void TMyImage::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();  // its release follows the click already made, and is none of its own
}

void TMyImage::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  emit OnMouseMove(this);
}

void TMyImage::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);  // the standard handling first, then the notification
  emit OnMouseLeave(this);
}

}  // namespace gjj

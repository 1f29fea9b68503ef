#include "PictureButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace gjj {

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void PictureButton::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) click_armed_ = true;
  emit MouseDown(event->button());
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) click_armed_ = false;
  emit MouseDown(event->button());
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && click_armed_) {
    click_armed_ = false;
    if (rect().contains(event->position().toPoint())) emit Clicked();
  }
  emit MouseUp(event->button());
}

void PictureList::Add(const QPixmap& picture) {
  if (picture.isNull() || picture.size() == size_) {
    pictures_.push_back(picture);
  } else {
    pictures_.push_back(picture.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
}

QPixmap PictureList::Picture(int index) const {
  if (index < 0 || index >= Count()) return {};
  return pictures_[static_cast<std::size_t>(index)];
}

}  // namespace gjj

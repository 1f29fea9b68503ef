// A button drawn from a picture, and the list of pictures such buttons switch between.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <vector>

namespace gjj {

// Shows one picture at a time; the owner swaps pictures on MouseDown / MouseUp. Takes no focus.
// Any mouse button reports MouseDown and MouseUp; a left press released over the button is a
// click, reported before that release's MouseUp. The second press of a double click reports
// MouseDown but makes no second click.
class PictureButton : public QWidget {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);

  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }

 signals:
  void MouseDown(Qt::MouseButton button);
  void MouseUp(Qt::MouseButton button);
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  bool click_armed_ = false;
};

// A fixed-size list of pictures, addressed by index. Pictures of another size are scaled to it.
class PictureList : public QObject {
  Q_OBJECT
 public:
  PictureList(QSize size, QObject* parent = nullptr) : QObject(parent), size_(size) {}

  void Add(const QPixmap& picture);
  int Count() const { return static_cast<int>(pictures_.size()); }
  // A null pixmap for an index out of range.
  QPixmap Picture(int index) const;

 private:
  QSize size_;
  std::vector<QPixmap> pictures_;
};

}  // namespace gjj

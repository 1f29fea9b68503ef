// A picture control that also tells when the mouse leaves it: the title-bar buttons light up under
// the mouse and go back to normal on leave. The web links are text ones. A click is a left press
// and a release on the control; a double click is one click.
#pragma once

#include <QLabel>

namespace gjj {

class TMyImage : public QLabel {
  Q_OBJECT
 public:
  explicit TMyImage(QWidget* parent = nullptr);

  // Shows a picture and takes its size.
  void SetPicture(const QPixmap& picture);

 signals:
  void OnClick(QObject* sender);
  void OnMouseMove(QObject* sender);
  void OnMouseLeave(QObject* sender);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace gjj

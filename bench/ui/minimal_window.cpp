// An empty Qt 6 window: what any Qt Widgets program costs to start, measured beside gjj.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(933, 577);
  window.show();
  return QApplication::exec();
}

// The smallest Qt 6 window that shows Chinese text: what any Qt Widgets program with a CJK font
// costs to start, measured beside gjj.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("公积金贷款 住房贷款计算器"));
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(933, 577);
  window.show();
  return QApplication::exec();
}

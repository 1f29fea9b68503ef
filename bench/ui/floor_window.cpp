// The floor of the calculator's start-up: a Qt 6 window that shows what the calculator's first
// window must show, and nothing else. A title in 楷体 (AR PL UKai), text in 宋体 (AR PL UMing),
// three fields and a five-column table, 933 × 577. scripts/startup_bench.sh measures it beside
// gjj, launch by launch in one display.
#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.setFont(QFont(QStringLiteral("AR PL UMing CN"), 11));

  auto* title = new QLabel(QStringLiteral("公积金贷款计算器"));
  title->setFont(QFont(QStringLiteral("AR PL UKai CN"), 22));

  auto* fields = new QGridLayout;
  const char16_t* const labels[] = {u"贷款金额（万元）", u"贷款期限（月）", u"年利率（%）"};
  const char16_t* const values[] = {u"100", u"240", u"5.15"};
  for (int row = 0; row < 3; ++row) {
    fields->addWidget(new QLabel(QString::fromUtf16(labels[row])), row, 0);
    fields->addWidget(new QLineEdit(QString::fromUtf16(values[row])), row, 1);
  }

  auto* table = new QTableWidget(0, 5);
  table->setHorizontalHeaderLabels({QStringLiteral("期数"), QStringLiteral("月还款额"),
                                    QStringLiteral("本金"), QStringLiteral("利息"),
                                    QStringLiteral("剩余本金")});
  table->horizontalHeader()->setStretchLastSection(true);

  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(title);
  layout->addLayout(fields);
  layout->addWidget(table, 1);
  window.resize(933, 577);
  window.show();
  return QApplication::exec();
}

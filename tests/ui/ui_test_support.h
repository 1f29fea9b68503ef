// What the widget tests share: mouse and key input sent as the user's would be, the error box and
// URL opener replaced by recorders, the schedule table over the largest model, and the calculator
// panel under test.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QRadioButton>
#include <QString>
#include <QTimer>
#include <climits>
#include <functional>
#include <ostream>
#include <vector>

#include "ErrorReport.h"
#include "ScheduleView.h"
#include "Separators.h"
#include "UFrmGjj.h"
#include "UrlOpener.h"

// Declared by QtTest, which these tests do not link: lets the key pass the shortcut map first,
// as a key from the keyboard does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace gjj::ui_test {

// While any button is held it stays down, as a real mouse reports it; a release holds none.
inline void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button,
                      QPoint pos = {10, 10}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = {10, 10},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(widget, QEvent::MouseButtonPress, button, pos, modifiers);
  SendMouse(widget, QEvent::MouseButtonRelease, button, pos, modifiers);
}

// A key press straight to the widget, past any shortcut.
inline void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
}

// A key press as the keyboard delivers it: a matching shortcut wins, else the widget gets it.
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                     const QString& text = {}) {
  if (qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text)) return;
  SendKey(widget, key, modifiers, text);
}

// Runs `run` while cancelling each progress window of `owner` as soon as it shows; says whether
// one showed.
inline bool CancelProgressDuring(QWidget& owner, const std::function<void()>& run) {
  bool seen = false;
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    for (auto* progress : owner.findChildren<QProgressDialog*>()) {
      if (!progress->isVisible()) continue;
      seen = true;
      progress->cancel();
    }
  });
  canceller.start(20);
  run();
  canceller.stop();
  return seen;
}

// Row r, column c shows "r+1:c", computed on demand.
class CountingModel : public QAbstractTableModel {
 public:
  explicit CountingModel(int rows) : rows_(rows) {}
  void SetRows(int rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 3;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QStringLiteral("%1:%2").arg(qint64{index.row()} + 1).arg(index.column());
  }

 private:
  int rows_;
};

// The schedule table, shown, over the most rows a schedule can have.
class ScheduleViewFixture : public testing::Test {
 protected:
  void SetUp() override {
    view_.resize(488, 297);
    view_.verticalHeader()->setDefaultSectionSize(20);
    view_.SetSourceModel(&model_);
    view_.horizontalHeader()->resizeSection(0, 60);
    view_.show();
    QCoreApplication::processEvents();
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendKey(&view_, key, modifiers);
  }

  CountingModel model_{INT_MAX};
  ScheduleView view_;
};

// One call of the top-level error box.
struct ShownReport {
  QString text;
  QString caption;
};

// The error box and the URL opener replaced by recorders, so that nothing blocks or leaves the
// machine.
class RecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    SetErrorBox([this](const QString& text, const QString& caption) {
      reports_.push_back({text, caption});
    });
    SetUrlOpener([this](const QString& url) {
      opened_.push_back(url);
      return open_result_;
    });
  }
  void TearDown() override {
    SetErrorBox({});
    SetUrlOpener({});
  }

  std::vector<ShownReport> reports_;
  std::vector<QString> opened_;
  bool open_result_ = true;  // the opener's answer: false as with no browser
};

// The calculator panel, shown, with the separators it may change restored afterwards.
class PanelFixture : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    panel_.show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    RecordingTest::TearDown();
    SetCurrentSeparators(saved_separators_);
  }

  void Fill(const char* loan, const char* months, const char* rate, bool principal = false) {
    panel_.TxtLoan->setText(QString::fromUtf8(loan));
    panel_.TxtMonths->setText(QString::fromUtf8(months));
    panel_.TxtRate->setText(QString::fromUtf8(rate));
    (principal ? panel_.RBtnBenJin : panel_.RBtnBenXi)->setChecked(true);
  }
  void Calculate(const char* loan, const char* months, const char* rate, bool principal = false) {
    Fill(loan, months, rate, principal);
    panel_.BtnCalcClick();
  }

  int Rows() const { return panel_.LVDaiKuan->SourceRowCount(); }
  QString Cell(int row, int column) const {
    const QAbstractItemModel* model = panel_.LVDaiKuan->SourceModel();
    return model->data(model->index(row, column)).toString();
  }

  TFrmGjj panel_;
  Separators saved_separators_ = CurrentSeparators();
};

}  // namespace gjj::ui_test

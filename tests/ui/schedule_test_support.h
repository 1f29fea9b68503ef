// A calculator panel whose schedule dialogs and error box are replaced, for the tests of copying,
// exporting, printing and charting the schedule.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <ostream>
#include <vector>

#include "ErrorReport.h"
#include "ScheduleActions.h"
#include "ScheduleExport.h"
#include "ScheduleView.h"
#include "Separators.h"
#include "UFrmGjj.h"

// Declared by QtTest, which these tests do not link: lets the key pass the shortcut map first,
// as a key from the keyboard does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace gjj::schedule_test {

// A key press as the keyboard delivers it: a matching shortcut wins, else the widget gets it.
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                     const QString& text = {}) {
  if (qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text)) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
}

class SchedulePanelTest : public testing::Test {
 protected:
  void SetUp() override {
    SetErrorBox([this](const QString& text, const QString&) { errors_.push_back(text); });
    SetScheduleDialogs({
        [this](QWidget*, const QString& text) { messages_.push_back(text); },
        [this](QWidget*, const QString& suggested) {
          suggested_paths_.push_back(suggested);
          return save_path_;
        },
        [this](QWidget*, const ScheduleReport& report) { printed_.push_back(report); },
    });
    panel_.show();
    QApplication::setActiveWindow(&panel_);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    SetErrorBox({});
    SetScheduleDialogs({});
    SetCurrentSeparators(saved_separators_);
  }

  void Calculate(const char* loan, const char* months, const char* rate, bool principal = false) {
    panel_.TxtLoan->setText(QString::fromUtf8(loan));
    panel_.TxtMonths->setText(QString::fromUtf8(months));
    panel_.TxtRate->setText(QString::fromUtf8(rate));
    (principal ? panel_.RBtnBenJin : panel_.RBtnBenXi)->setChecked(true);
    panel_.BtnCalcClick();
  }

  ScheduleActions& Actions() { return *panel_.findChild<ScheduleActions*>(); }
  int Rows() const { return panel_.LVDaiKuan->SourceRowCount(); }
  QString Cell(int row, int column) const {
    const QAbstractItemModel* model = panel_.LVDaiKuan->SourceModel();
    return model->data(model->index(row, column)).toString();
  }

  TFrmGjj panel_;
  std::vector<QString> errors_;    // the top-level error report
  std::vector<QString> messages_;  // the actions' own messages
  QString save_path_;              // the answer of the save dialog
  std::vector<QString> suggested_paths_;
  std::vector<ScheduleReport> printed_;
  Separators saved_separators_ = CurrentSeparators();
};

// Amount 1 (万元), 3 months, 5.15%: the rows and summaries as gjj-cli prints them.
struct ShortSchedule {
  const char* name;
  bool principal;
  const char* method;
  const char* payment_caption;
  const char* summary[4];  // payment, interest, total, decline (null for installments)
  const char* rows[3][5];
};

inline const ShortSchedule kShortSchedules[] = {
    {"EqualInstallment",
     false,
     "等额本息",
     "每期月供",
     {"3361.99", "85.96", "10085.96", nullptr},
     {{"1", "3361.99", "42.92", "3319.07", "6680.93"},
      {"2", "3361.99", "28.67", "3333.31", "3347.62"},
      {"3", "3361.99", "14.37", "3347.62", "0.00"}}},
    {"EqualPrincipal",
     true,
     "等额本金",
     "首月月供",
     {"3376.25", "85.83", "10085.83", "14.31"},
     {{"1", "3376.25", "42.92", "3333.33", "6666.67"},
      {"2", "3361.94", "28.61", "3333.33", "3333.33"},
      {"3", "3347.64", "14.31", "3333.33", "0.00"}}},
};

}  // namespace gjj::schedule_test

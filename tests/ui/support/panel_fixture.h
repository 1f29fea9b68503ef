// The calculator panel under test.
#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

#include "ScheduleView.h"
#include "Separators.h"
#include "UFrmGjj.h"
#include "ui_test_support.h"

namespace gjj::ui_test {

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

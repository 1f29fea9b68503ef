// The calculator panel: input fields, term list, method choice, picture buttons, result fields
// and the schedule table. The main window embeds it once as FrmGjj1.
#pragma once

#include <QMetaObject>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "Schedule.h"
#include "ScheduleExport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace gjj {

class PictureButton;
class PictureList;
class ScheduleModel;
class ScheduleRows;
class ScheduleView;

class TFrmGjj : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDesignWidth = 899;
  static constexpr int kDesignHeight = 482;

  explicit TFrmGjj(QWidget* parent = nullptr);
  ~TFrmGjj() override;

  PictureButton* ResetButton() const { return BtnReset; }
  // Sends the reset button's clicks to `handler` instead of BtnResetClick (the host runs the
  // reset itself). The connection ends with `context`.
  void RedirectResetClick(QObject* context, std::function<void()> handler);

  // The inputs the rows in LVDaiKuan were calculated from. Meaningless while the table is empty.
  const ScheduleInputs& ShownScheduleInputs() const { return shown_inputs_; }

  // The controls, named as designed; all are children of the panel with the same object names.
  QLabel* StaticText3 = nullptr;
  QLineEdit* TxtLoan = nullptr;
  QLabel* StaticText6 = nullptr;
  QLabel* LblMsg_1 = nullptr;
  QLabel* StaticText4 = nullptr;
  QComboBox* CmbMonths = nullptr;
  QLineEdit* TxtMonths = nullptr;
  QLabel* StaticText2 = nullptr;
  QLabel* LblMsg_2 = nullptr;
  QLabel* StaticText12 = nullptr;
  QLineEdit* TxtRate = nullptr;
  QLabel* StaticText5 = nullptr;
  QLabel* LblMsg_3 = nullptr;
  QLabel* StaticText13 = nullptr;
  QRadioButton* RBtnBenXi = nullptr;
  QRadioButton* RBtnBenJin = nullptr;
  PictureButton* BtnCalc = nullptr;
  PictureButton* BtnReset = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;  // a TMyImage: the link to the rate table
  QLabel* StaticText7 = nullptr;
  QLineEdit* TxtInterest = nullptr;
  QLabel* StaticText9 = nullptr;
  QLineEdit* TxtTotal = nullptr;
  QLabel* LblPayment = nullptr;
  QLineEdit* TxtPayment = nullptr;
  QLabel* lblDecline = nullptr;
  QLineEdit* TxtDecline = nullptr;
  ScheduleView* LVDaiKuan = nullptr;
  // 0 calculate up, 1 calculate pressed, 2 reset up, 3 reset pressed
  PictureList* ImageList2 = nullptr;

 public slots:
  void BtnCalcClick();
  void BtnResetClick();
  void CmbMonthsChange();
  void Label4Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateInputs();
  void CreateButtons();
  void CreateNotes();
  void CreateResults();
  void SetTabOrder();
  void InitScheduleColumns();

  // The result area's labels for `method`: the decline shown only for equal principal and
  // emptied, the payment labelled.
  void ShowResultLabels(RepaymentMethod method);

  bool TxtLoanKeyDown(int key);
  bool TxtMonthsKeyDown(int key);
  bool TxtRateKeyDown(int key);
  void BtnCalcMouseDown();
  void BtnCalcMouseUp();
  void BtnResetMouseDown();
  void BtnResetMouseUp();

  // Both return false when the user cancelled a long calculation; nothing has changed then.
  bool CalcEqualInstallment(std::int32_t term, double amount, double rate);
  bool CalcEqualPrincipal(std::int32_t term, double amount, double rate);
  bool RunCalculation(RepaymentMethod method, std::int32_t term, double amount, double rate);
  // Runs the pass over all periods; a long one shows a progress window that can cancel it.
  bool BuildRows(ScheduleRows& rows);

  ScheduleModel* schedule_model_ = nullptr;
  ScheduleInputs shown_inputs_;
  QMetaObject::Connection reset_connection_;
  bool calculating_ = false;
};

// The report of what the panel's table shows now.
ScheduleReport MakeScheduleReport(const TFrmGjj& panel);

}  // namespace gjj

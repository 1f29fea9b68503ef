#include "UFrmGjj.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <memory>
#include <string>

#include "Accessibility.h"
#include "ErrorReport.h"
#include "FontSubstitutes.h"
#include "JpegImage.h"
#include "MoneyQString.h"
#include "PictureButton.h"
#include "QtFieldAdapters.h"
#include "ScheduleActions.h"
#include "ScheduleCaptions.h"
#include "ScheduleExport.h"
#include "ScheduleModel.h"
#include "ScheduleRows.h"
#include "ScheduleView.h"
#include "TaskProgress.h"
#include "TextColour.h"
#include "UMyImage.h"
#include "UTUtils.h"
#include "UrlOpener.h"

namespace gjj {
namespace {

const QColor kMessageRed(0xff, 0x00, 0x00);
const QColor kNoteGrey(0x80, 0x80, 0x80);
const QColor kLinkBlue(0x00, 0x00, 0xff);
const QColor kComboMaroon(0x80, 0x00, 0x00);

constexpr int kDefaultTermIndex = 20;  // 20年(240期)
const char* const kDefaultTerm = "240";
const char* const kDefaultRate = "5.15";

// A result field's label: the caption and "：".
QString ResultLabel(const char* caption) {
  return QString::fromUtf8(caption) + QStringLiteral("：");
}

QFont NoteFont() {
  return PixelFont(QStringLiteral("MS Sans Serif"), 11);
}

// A result field shows the start of its text, as an edit control given new text does.
void ShowMoney(QLineEdit* field, double value) {
  field->setText(MoneyQText(value));
  field->setCursorPosition(0);
  AnnounceValue(*field);
}

// The designed pictures; should one be missing the button is still drawn and labelled.
QPixmap ButtonPicture(const char* resource, const char* caption, bool pressed) {
  QPixmap picture = LoadPicture(QString::fromLatin1(resource));
  if (!picture.isNull()) return picture;
  QPixmap fallback(75, 29);
  fallback.fill(pressed ? QColor(0xc8, 0x96, 0x1e) : QColor(0xf2, 0xc2, 0x44));
  QPainter painter(&fallback);
  painter.setPen(QColor(0x8a, 0x5a, 0x00));
  painter.drawRect(0, 0, 74, 28);
  painter.setPen(QColor(0x5a, 0x2d, 0x00));
  painter.setFont(PixelFont(QStringLiteral("宋体"), 16));
  painter.drawText(fallback.rect().translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter,
                   QString::fromUtf8(caption));
  return fallback;
}

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                 Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new Label(parent);
  label->setText(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  label->setAlignment(alignment | Qt::AlignTop);
  return label;
}

template <typename Label = QLabel>
Label* MakeNote(QWidget* parent, const char* name, const char* text, QRect geometry,
                const QColor& colour) {
  Label* note = MakeLabel<Label>(parent, name, QString::fromUtf8(text), geometry);
  note->setFont(NoteFont());
  SetTextColour(note, colour);
  return note;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  return edit;
}

}  // namespace

TFrmGjj::TFrmGjj(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrmGjj"));
  resize(kDesignWidth, kDesignHeight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setFont(PixelFont(QStringLiteral("宋体"), 16));

  CreateInputs();
  CreateButtons();
  CreateNotes();
  CreateResults();
  SetTabOrder();
  DescribeForScreenReaders();

  // Set-up, in this order; selecting the term from code does not run the term rule.
  CmbMonths->setMaxVisibleItems(12);
  CmbMonths->addItem(QStringLiteral("半年(6期)"));
  for (int years = 1; years <= 30; ++years) {
    CmbMonths->addItem(QStringLiteral("%1年(%2期)").arg(years).arg(years * 12));
  }
  CmbMonths->setCurrentIndex(kDefaultTermIndex);
  connect(CmbMonths, &QComboBox::activated, this, &TFrmGjj::CmbMonthsChange);
  TxtMonths->setText(QString::fromLatin1(kDefaultTerm));
  TxtRate->setText(QString::fromLatin1(kDefaultRate));
  lblDecline->hide();
  TxtDecline->hide();
  ClearMessages();
  InitScheduleColumns();
  // Copy, export, print and chart of the schedule.
  new ScheduleActions(this, LVDaiKuan, [this] { return MakeScheduleReport(*this); });
}

TFrmGjj::~TFrmGjj() = default;

ScheduleReport MakeScheduleReport(const TFrmGjj& panel) {
  return MakeScheduleReport(*panel.LVDaiKuan, panel.ShownScheduleInputs());
}

void TFrmGjj::CreateInputs() {
  StaticText3 = MakeLabel(this, "StaticText3", "贷款金额：", {19, 24, 100, 17}, Qt::AlignRight);
  TxtLoan = MakeEdit(this, "TxtLoan", {121, 21, 120, 24});
  StaticText6 = MakeLabel(this, "StaticText6", "万元", {251, 24, 36, 20});
  LblMsg_1 = MakeNote(this, "LblMsg_1", "", {121, 50, 50, 17}, kMessageRed);

  StaticText4 = MakeLabel(this, "StaticText4", "贷款期限：", {19, 74, 100, 17}, Qt::AlignRight);
  CmbMonths = new QComboBox(this);
  CmbMonths->setObjectName(QStringLiteral("CmbMonths"));
  CmbMonths->setGeometry(121, 71, 120, 24);
  CmbMonths->setEditable(false);
  SetTextColour(CmbMonths, kComboMaroon);
  SetTextColour(CmbMonths->view(), kComboMaroon);
  TxtMonths = MakeEdit(this, "TxtMonths", {121, 111, 64, 24});
  StaticText2 = MakeLabel(this, "StaticText2", "个月", {195, 114, 36, 20});
  LblMsg_2 = MakeNote(this, "LblMsg_2", "", {121, 140, 58, 17}, kMessageRed);

  StaticText12 = MakeLabel(this, "StaticText12", "贷款利率：", {19, 164, 100, 17}, Qt::AlignRight);
  TxtRate = MakeEdit(this, "TxtRate", {121, 161, 88, 24});
  StaticText5 = MakeLabel(this, "StaticText5", "%(年利率)", {219, 162, 76, 20});
  LblMsg_3 = MakeNote(this, "LblMsg_3", "", {121, 191, 58, 17}, kMessageRed);

  StaticText13 = MakeLabel(this, "StaticText13", "还款方式：", {19, 211, 100, 17}, Qt::AlignRight);
  RBtnBenXi =
      new QRadioButton(QString::fromUtf8(MethodCaption(RepaymentMethod::kEqualInstallment)), this);
  RBtnBenXi->setObjectName(QStringLiteral("RBtnBenXi"));
  RBtnBenXi->setGeometry(121, 211, 84, 17);
  RBtnBenXi->setChecked(true);
  RBtnBenJin =
      new QRadioButton(QString::fromUtf8(MethodCaption(RepaymentMethod::kEqualPrincipal)), this);
  RBtnBenJin->setObjectName(QStringLiteral("RBtnBenJin"));
  RBtnBenJin->setGeometry(229, 211, 84, 17);

  for (QLineEdit* field : {TxtLoan, TxtMonths, TxtRate}) field->installEventFilter(this);
}

void TFrmGjj::CreateButtons() {
  ImageList2 = new PictureList(QSize(75, 29), this);
  ImageList2->setObjectName(QStringLiteral("ImageList2"));
  ImageList2->Add(ButtonPicture(":/assets/btn_calc_up.jpg", "计算", false));
  ImageList2->Add(ButtonPicture(":/assets/btn_calc_down.jpg", "计算", true));
  ImageList2->Add(ButtonPicture(":/assets/btn_reset_up.jpg", "重置", false));
  ImageList2->Add(ButtonPicture(":/assets/btn_reset_down.jpg", "重置", true));

  BtnCalc = new PictureButton(this);
  BtnCalc->setObjectName(QStringLiteral("BtnCalc"));
  BtnCalc->setGeometry(121, 261, 75, 29);
  BtnCalc->SetPicture(ImageList2->Picture(0));
  connect(BtnCalc, &PictureButton::Clicked, this, &TFrmGjj::BtnCalcClick);
  connect(BtnCalc, &PictureButton::MouseDown, this, &TFrmGjj::BtnCalcMouseDown);
  connect(BtnCalc, &PictureButton::MouseUp, this, &TFrmGjj::BtnCalcMouseUp);

  BtnReset = new PictureButton(this);
  BtnReset->setObjectName(QStringLiteral("BtnReset"));
  BtnReset->setGeometry(210, 261, 75, 29);
  BtnReset->SetPicture(ImageList2->Picture(2));
  reset_connection_ = connect(BtnReset, &PictureButton::Clicked, this, &TFrmGjj::BtnResetClick);
  connect(BtnReset, &PictureButton::MouseDown, this, &TFrmGjj::BtnResetMouseDown);
  connect(BtnReset, &PictureButton::MouseUp, this, &TFrmGjj::BtnResetMouseUp);
}

void TFrmGjj::CreateNotes() {
  Label1 = MakeNote(this, "Label1", "说明：", {50, 322, 0, 0}, kNoteGrey);
  Label1->adjustSize();  // sized to its text
  Label2 = MakeNote(this, "Label2", "1、贷款期限和贷款利率可以手动输入；", {73, 346, 250, 13},
                    kNoteGrey);
  Label3 = MakeNote(this, "Label3", "2、本计算器同样适用于公积金贷款计算；", {73, 373, 264, 13},
                    kNoteGrey);
  auto* rate_link = MakeNote<TMyImage>(this, "Label4", "3、附最新商业贷款和公积金贷款利率表。",
                                       {73, 399, 264, 13}, kLinkBlue);
  rate_link->setCursor(Qt::PointingHandCursor);
  connect(rate_link, &TMyImage::OnClick, this, &TFrmGjj::Label4Click);
  Label4 = rate_link;
}

void TFrmGjj::CreateResults() {
  StaticText7 =
      MakeLabel(this, "StaticText7", ResultLabel(kTotalInterestCaption), {389, 24, 84, 20});
  TxtInterest = MakeEdit(this, "TxtInterest", {473, 21, 120, 24});
  StaticText9 =
      MakeLabel(this, "StaticText9", ResultLabel(kTotalRepaymentCaption), {647, 24, 84, 20});
  TxtTotal = MakeEdit(this, "TxtTotal", {731, 21, 120, 24});
  LblPayment =
      MakeLabel(this, "LblPayment", ResultLabel(PaymentCaption(RepaymentMethod::kEqualInstallment)),
                {389, 74, 84, 20});
  TxtPayment = MakeEdit(this, "TxtPayment", {473, 71, 120, 24});
  lblDecline = MakeLabel(this, "lblDecline", ResultLabel(kDeclineCaption), {647, 74, 84, 20});
  TxtDecline = MakeEdit(this, "TxtDecline", {731, 71, 120, 24});

  schedule_model_ = new ScheduleModel(this);
  LVDaiKuan = new ScheduleView(this);
  LVDaiKuan->setObjectName(QStringLiteral("LVDaiKuan"));
  LVDaiKuan->setGeometry(389, 122, 488, 297);
}

void TFrmGjj::SetTabOrder() {
  QWidget* const order[] = {TxtMonths, TxtRate,   TxtLoan,   TxtInterest, TxtPayment, TxtTotal,
                            LVDaiKuan, CmbMonths, RBtnBenXi, RBtnBenJin,  TxtDecline};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Each field is named by the label before it; the picture buttons and the link say what they do.
// Tab order and focus stay as designed.
void TFrmGjj::DescribeForScreenReaders() {
  const std::pair<QLabel*, QWidget*> labelled[] = {
      {StaticText3, TxtLoan},     {StaticText4, CmbMonths}, {StaticText12, TxtRate},
      {StaticText7, TxtInterest}, {StaticText9, TxtTotal},  {LblPayment, TxtPayment},
      {lblDecline, TxtDecline},
  };
  for (const auto& [label, field] : labelled) label->setBuddy(field);
  // The typed term sits under the term list, beside its unit only.
  TxtMonths->setAccessibleName(QStringLiteral("贷款期限（月数）"));
  RBtnBenXi->setAccessibleDescription(StaticText13->text());
  RBtnBenJin->setAccessibleDescription(StaticText13->text());

  BtnCalc->setAccessibleName(QStringLiteral("计算"));
  BtnCalc->setAccessibleDescription(
      QStringLiteral("按输入的金额、期限和利率计算月供、利息总额、还款总额和还款明细"));
  BtnReset->setAccessibleName(QStringLiteral("重置"));
  BtnReset->setAccessibleDescription(
      QStringLiteral("恢复默认的期限、利率和还款方式，清空金额和结果"));
  Label4->setAccessibleDescription(QStringLiteral("在浏览器中打开利率表 ") +
                                   QString::fromUtf8(GJJ_RATE_TABLE_URL));
}

void TFrmGjj::ClearMessages() {
  ShowFieldMessage(*LblMsg_1, TxtLoan, QString());
  ShowFieldMessage(*LblMsg_2, TxtMonths, QString());
  ShowFieldMessage(*LblMsg_3, TxtRate, QString());
}

void TFrmGjj::InitScheduleColumns() {
  LVDaiKuan->SetSourceModel(schedule_model_);
  LVDaiKuan->setShowGrid(true);
  QHeaderView* header = LVDaiKuan->horizontalHeader();
  header->setStretchLastSection(false);
  for (int column = 0; column < kScheduleColumnCount; ++column) {
    header->resizeSection(column, kScheduleColumns[column].width);
  }
  LVDaiKuan->verticalHeader()->setDefaultSectionSize(LVDaiKuan->fontMetrics().height() + 4);
}

void TFrmGjj::RedirectResetClick(QObject* context, std::function<void()> handler) {
  disconnect(reset_connection_);
  reset_connection_ = connect(BtnReset, &PictureButton::Clicked, context, std::move(handler));
}

void TFrmGjj::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only a real change of visibility, not the window coming back from the taskbar.
  if (!event->spontaneous()) Guarded([this] { TxtLoan->setFocus(Qt::OtherFocusReason); });
}

bool TFrmGjj::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == TxtLoan) return TxtLoanKeyDown(key);
    if (watched == TxtMonths) return TxtMonthsKeyDown(key);
    if (watched == TxtRate) return TxtRateKeyDown(key);
  }
  return QWidget::eventFilter(watched, event);
}

bool TFrmGjj::TxtLoanKeyDown(int key) {
  if (!IsEnterKey(key)) return false;
  BtnCalcClick();
  return true;
}

bool TFrmGjj::TxtMonthsKeyDown(int key) {
  return TxtLoanKeyDown(key);
}

bool TFrmGjj::TxtRateKeyDown(int key) {
  return TxtLoanKeyDown(key);
}

void TFrmGjj::CmbMonthsChange() {
  Guarded([this] {
    const int index = CmbMonths->currentIndex();
    if (index < 0) return;
    TxtMonths->setText(index == 0 ? QStringLiteral("6") : QString::number(index * 12));
    TxtRate->setText(index < 5 ? QStringLiteral("3.25") : QStringLiteral("3.75"));
  });
}

void TFrmGjj::BtnCalcMouseDown() {
  BtnCalc->SetPicture(ImageList2->Picture(1));
}
void TFrmGjj::BtnCalcMouseUp() {
  BtnCalc->SetPicture(ImageList2->Picture(0));
}
void TFrmGjj::BtnResetMouseDown() {
  BtnReset->SetPicture(ImageList2->Picture(3));
}
void TFrmGjj::BtnResetMouseUp() {
  BtnReset->SetPicture(ImageList2->Picture(2));
}

void TFrmGjj::Label4Click() {
  Guarded([] { OpenUrl(QString::fromUtf8(GJJ_RATE_TABLE_URL)); });  // a failure goes unnoticed
}

void TFrmGjj::BtnCalcClick() {
  Guarded([this] {
    if (calculating_) return;  // a second request while a long calculation runs
    ClearMessages();
    std::int32_t error_flag = 0;
    double amount = 0;
    std::int32_t term = 0;
    double rate = 0;
    QtEditField loan_field(*TxtLoan);
    QtEditField term_field(*TxtMonths);
    QtEditField rate_field(*TxtRate);
    QtMessageLabel loan_message(*LblMsg_1, TxtLoan);
    QtMessageLabel term_message(*LblMsg_2, TxtMonths);
    QtMessageLabel rate_message(*LblMsg_3, TxtRate);
    TUtils::ReadFloatField(loan_field, loan_message, -1, amount, error_flag);
    TUtils::ReadIntField(term_field, term_message, -1, term, error_flag);
    TUtils::ReadFloatField(rate_field, rate_message, -1, rate, error_flag);
    if (error_flag != 0) return;

    // A cancelled calculation puts the result area back as it was, labels included, so that it
    // still matches the table it shows.
    const QString payment_label = LblPayment->text();
    const bool decline_shown = !TxtDecline->isHidden();
    const QString decline = TxtDecline->text();
    bool completed = false;
    if (RBtnBenXi->isChecked()) {
      ShowResultLabels(RepaymentMethod::kEqualInstallment);
      completed = CalcEqualInstallment(term, amount, rate);
    } else {
      ShowResultLabels(RepaymentMethod::kEqualPrincipal);
      completed = CalcEqualPrincipal(term, amount, rate);
    }
    if (!completed) {
      LblPayment->setText(payment_label);
      lblDecline->setVisible(decline_shown);
      TxtDecline->setVisible(decline_shown);
      TxtDecline->setText(decline);
    }
  });
}

void TFrmGjj::BtnResetClick() {
  Guarded([this] {
    CmbMonths->setCurrentIndex(kDefaultTermIndex);
    TxtMonths->setText(QString::fromLatin1(kDefaultTerm));
    RBtnBenXi->setChecked(true);
    schedule_model_->Clear();
    TxtPayment->clear();
    TxtInterest->clear();
    TxtTotal->clear();
    ShowResultLabels(RepaymentMethod::kEqualInstallment);
    ClearMessages();
    TxtRate->setText(QString::fromLatin1(kDefaultRate));
    TxtLoan->setFocus(Qt::OtherFocusReason);
    TxtLoan->clear();
  });
}

void TFrmGjj::ShowResultLabels(RepaymentMethod method) {
  const bool decline = method == RepaymentMethod::kEqualPrincipal;
  lblDecline->setVisible(decline);
  TxtDecline->setVisible(decline);
  TxtDecline->clear();
  LblPayment->setText(ResultLabel(PaymentCaption(method)));
}

bool TFrmGjj::CalcEqualInstallment(std::int32_t term, double amount, double rate) {
  return RunCalculation(RepaymentMethod::kEqualInstallment, term, amount, rate);
}

bool TFrmGjj::CalcEqualPrincipal(std::int32_t term, double amount, double rate) {
  return RunCalculation(RepaymentMethod::kEqualPrincipal, term, amount, rate);
}

bool TFrmGjj::RunCalculation(RepaymentMethod method, std::int32_t term, double amount,
                             double rate) {
  // The divisions that can fail come first; their error leaves table and fields untouched.
  const ScheduleCursor cursor(method, term, amount, rate);
  calculating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{calculating_};

  auto rows = std::make_unique<ScheduleRows>(cursor);
  const ScheduleInputs inputs{
      TxtLoan->text(), TxtMonths->text(), TxtRate->text(), method, amount, term, rate};
  try {
    if (!BuildRows(*rows)) return false;
  } catch (...) {
    // The table receives the rows one by one: those before the failing period stay.
    shown_inputs_ = inputs;
    schedule_model_->SetRows(std::move(rows));
    throw;
  }
  shown_inputs_ = inputs;
  schedule_model_->SetRows(std::move(rows));
  const ScheduleSummary summary = schedule_model_->Rows().Summary();
  ShowMoney(TxtPayment, summary.payment);
  ShowMoney(TxtInterest, summary.total_interest);
  ShowMoney(TxtTotal, summary.total_repayment);
  if (summary.decline) ShowMoney(TxtDecline, *summary.decline);
  return true;
}

bool TFrmGjj::BuildRows(ScheduleRows& rows) {
  constexpr std::int64_t kSlice = 1 << 16;  // well under a millisecond of periods
  TaskProgress progress(QStringLiteral("正在计算还款明细……"), this);
  while (!rows.Advance(kSlice)) {
    if (!progress.Update(rows.Count(), rows.Term())) return false;
  }
  return true;
}

}  // namespace gjj

// The calculator panel: set-up, the term rule, calculate and reset, pictures, errors.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <ostream>
#include <string>
#include <vector>

#include "PictureButton.h"
#include "Schedule.h"
#include "ScheduleView.h"
#include "Separators.h"
#include "UFrmGjj.h"
#include "UTUtils.h"
#include "panel_fixture.h"

namespace gjj {
namespace {

using ui_test::CancelProgressDuring;
using ui_test::Click;
using ui_test::SendKey;
using ui_test::SendMouse;

const QString kPayment = QStringLiteral("每期月供：");
const QString kFirstPayment = QStringLiteral("首月月供：");
const QString kFieldMessage = QStringLiteral("请重新输入正确的数据!");

class PanelTest : public ui_test::PanelFixture {
 protected:
  std::vector<QString> RowTexts(int row) const {
    std::vector<QString> texts;
    for (int column = 0; column < 5; ++column) texts.push_back(Cell(row, column));
    return texts;
  }
  // Everything a failed or cancelled calculation must leave alone.
  struct Results {
    int rows;
    std::vector<QString> first_row;
    QString payment, interest, total, decline, payment_label;
    bool decline_shown;
    bool operator==(const Results&) const = default;
    friend void PrintTo(const Results& r, std::ostream* out) {
      *out << r.rows << " rows, first [";
      for (const QString& cell : r.first_row) *out << cell.toStdString() << ' ';
      *out << "], payment " << r.payment.toStdString() << ", interest " << r.interest.toStdString()
           << ", total " << r.total.toStdString() << ", decline " << r.decline.toStdString()
           << (r.decline_shown ? " shown" : " hidden") << ", label "
           << r.payment_label.toStdString();
    }
  };
  Results Snapshot() const {
    return {Rows(),
            Rows() > 0 ? RowTexts(0) : std::vector<QString>{},
            panel_.TxtPayment->text(),
            panel_.TxtInterest->text(),
            panel_.TxtTotal->text(),
            panel_.TxtDecline->text(),
            panel_.LblPayment->text(),
            !panel_.TxtDecline->isHidden()};
  }
};

TEST_F(PanelTest, ControlsStandAsDesigned) {
  struct Row {
    const char* name;
    QRect geometry;
    const char* text;  // nullptr: not checked
  };
  const Row rows[] = {
      {"StaticText3", {19, 24, 100, 17}, "贷款金额："},
      {"TxtLoan", {121, 21, 120, 24}, ""},
      {"StaticText6", {251, 24, 36, 20}, "万元"},
      {"StaticText4", {19, 74, 100, 17}, "贷款期限："},
      {"CmbMonths", {121, 71, 120, 24}, nullptr},
      {"TxtMonths", {121, 111, 64, 24}, "240"},
      {"StaticText2", {195, 114, 36, 20}, "个月"},
      {"StaticText12", {19, 164, 100, 17}, "贷款利率："},
      {"TxtRate", {121, 161, 88, 24}, "5.15"},
      {"StaticText5", {219, 162, 76, 20}, "%(年利率)"},
      {"StaticText13", {19, 211, 100, 17}, "还款方式："},
      {"RBtnBenXi", {121, 211, 84, 17}, "等额本息"},
      {"RBtnBenJin", {229, 211, 84, 17}, "等额本金"},
      {"BtnCalc", {121, 261, 75, 29}, nullptr},
      {"BtnReset", {210, 261, 75, 29}, nullptr},
      {"Label2", {73, 346, 250, 13}, "1、贷款期限和贷款利率可以手动输入；"},
      {"Label3", {73, 373, 264, 13}, "2、本计算器同样适用于公积金贷款计算；"},
      {"Label4", {73, 399, 264, 13}, "3、附最新商业贷款和公积金贷款利率表。"},
      {"StaticText7", {389, 24, 84, 20}, "利息总额："},
      {"TxtInterest", {473, 21, 120, 24}, ""},
      {"StaticText9", {647, 24, 84, 20}, "还款总额："},
      {"TxtTotal", {731, 21, 120, 24}, ""},
      {"LblPayment", {389, 74, 84, 20}, "每期月供："},
      {"TxtPayment", {473, 71, 120, 24}, ""},
      {"lblDecline", {647, 74, 84, 20}, "每月递减："},
      {"TxtDecline", {731, 71, 120, 24}, ""},
      {"LVDaiKuan", {389, 122, 488, 297}, nullptr},
  };
  EXPECT_EQ(panel_.size(), QSize(899, 482));
  EXPECT_EQ(panel_.palette().color(QPalette::Window), QColor(Qt::white));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* widget = panel_.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), row.geometry);
    if (!row.text) continue;
    const QVariant text = widget->property("text");
    EXPECT_EQ(text.toString(), QString::fromUtf8(row.text));
  }
  auto* label1 = panel_.findChild<QLabel*>(QStringLiteral("Label1"));
  ASSERT_NE(label1, nullptr);
  EXPECT_EQ(label1->pos(), QPoint(50, 322));
  EXPECT_EQ(label1->text(), QStringLiteral("说明："));
  EXPECT_NE(panel_.findChild<PictureList*>(QStringLiteral("ImageList2")), nullptr);
  for (const char* name : {"LblMsg_1", "LblMsg_2", "LblMsg_3"}) {
    auto* message = panel_.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(message, nullptr) << name;
    EXPECT_TRUE(message->text().isEmpty()) << name;
  }
}

TEST_F(PanelTest, FontsAndColoursAsDesigned) {
  EXPECT_EQ(panel_.font().family(), QStringLiteral("宋体"));
  EXPECT_EQ(panel_.font().pixelSize(), 16);
  EXPECT_EQ(panel_.TxtLoan->font().pixelSize(), 16);
  for (QLabel* note : {panel_.LblMsg_1, panel_.LblMsg_2, panel_.LblMsg_3, panel_.Label1,
                       panel_.Label2, panel_.Label3, panel_.Label4}) {
    SCOPED_TRACE(note->objectName().toStdString());
    EXPECT_EQ(note->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(note->font().pixelSize(), 11);
  }
  EXPECT_EQ(panel_.LblMsg_1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(panel_.Label2->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  EXPECT_EQ(panel_.Label4->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(panel_.Label4->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(panel_.CmbMonths->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
}

TEST_F(PanelTest, StartsWithTheDefaults) {
  ASSERT_EQ(panel_.CmbMonths->count(), 31);
  EXPECT_EQ(panel_.CmbMonths->itemText(0), QStringLiteral("半年(6期)"));
  EXPECT_EQ(panel_.CmbMonths->itemText(1), QStringLiteral("1年(12期)"));
  EXPECT_EQ(panel_.CmbMonths->itemText(30), QStringLiteral("30年(360期)"));
  EXPECT_EQ(panel_.CmbMonths->currentIndex(), 20);
  EXPECT_EQ(panel_.CmbMonths->currentText(), QStringLiteral("20年(240期)"));
  EXPECT_EQ(panel_.CmbMonths->maxVisibleItems(), 12);
  EXPECT_FALSE(panel_.CmbMonths->isEditable());
  EXPECT_EQ(panel_.TxtRate->text(), QStringLiteral("5.15"));  // not the list's 3.75
  EXPECT_TRUE(panel_.RBtnBenXi->isChecked());
  EXPECT_TRUE(panel_.lblDecline->isHidden());
  EXPECT_TRUE(panel_.TxtDecline->isHidden());
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(panel_.focusWidget(), panel_.TxtLoan);

  // Shown again later, the amount field takes the focus again.
  panel_.TxtRate->setFocus();
  panel_.hide();
  panel_.show();
  EXPECT_EQ(panel_.focusWidget(), panel_.TxtLoan);
}

TEST_F(PanelTest, TableHasTheFiveColumns) {
  const QHeaderView* header = panel_.LVDaiKuan->horizontalHeader();
  ASSERT_EQ(header->count(), 5);
  const int widths[] = {60, 100, 100, 100, 100};
  const char* captions[] = {"期次", "偿还本息", "偿还利息", "偿还本金", "剩余本金"};
  for (int column = 0; column < 5; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(header->sectionSize(column), widths[column]);
    EXPECT_EQ(panel_.LVDaiKuan->model()->headerData(column, Qt::Horizontal).toString(),
              QString::fromUtf8(captions[column]));
  }
  EXPECT_TRUE(panel_.LVDaiKuan->showGrid());
  EXPECT_EQ(panel_.LVDaiKuan->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(panel_.LVDaiKuan->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(PanelTest, TabOrderAsLaidOut) {
  const std::vector<QWidget*> order = {
      panel_.TxtMonths, panel_.TxtRate,   panel_.TxtLoan,   panel_.TxtInterest, panel_.TxtPayment,
      panel_.TxtTotal,  panel_.LVDaiKuan, panel_.CmbMonths, panel_.RBtnBenXi,   panel_.RBtnBenJin};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    SCOPED_TRACE(order[i]->objectName().toStdString());
    QWidget* next = order[i]->nextInFocusChain();
    while (next != order[i] && !(next->focusPolicy() & Qt::TabFocus))
      next = next->nextInFocusChain();
    EXPECT_EQ(next, order[i + 1]);
  }
  for (QWidget* still :
       {static_cast<QWidget*>(panel_.Label4), static_cast<QWidget*>(panel_.BtnCalc),
        static_cast<QWidget*>(panel_.LblMsg_1)}) {
    EXPECT_FALSE(still->focusPolicy() & Qt::TabFocus);
  }
}

TEST_F(PanelTest, TermListSetsTermAndRate) {
  struct Row {
    int index;
    const char* months;
    const char* rate;
  };
  for (const Row& row : {Row{0, "6", "3.25"}, Row{1, "12", "3.25"}, Row{4, "48", "3.25"},
                         Row{5, "60", "3.75"}, Row{30, "360", "3.75"}}) {
    SCOPED_TRACE(row.index);
    panel_.CmbMonths->setCurrentIndex(row.index);
    panel_.CmbMonthsChange();
    EXPECT_EQ(panel_.TxtMonths->text(), QString::fromLatin1(row.months));
    EXPECT_EQ(panel_.TxtRate->text(), QString::fromLatin1(row.rate));
  }
}

TEST_F(PanelTest, TermListReactsToTheUserOnly) {
  panel_.TxtMonths->setText(QStringLiteral("99"));
  panel_.CmbMonths->setCurrentIndex(3);  // from code: no rule
  EXPECT_EQ(panel_.TxtMonths->text(), QStringLiteral("99"));
  SendKey(panel_.CmbMonths, Qt::Key_Down);  // the user picks 4年(48期)
  EXPECT_EQ(panel_.CmbMonths->currentIndex(), 4);
  EXPECT_EQ(panel_.TxtMonths->text(), QStringLiteral("48"));
  EXPECT_EQ(panel_.TxtRate->text(), QStringLiteral("3.25"));
}

TEST_F(PanelTest, EnterInAnInputFieldCalculatesLikeTheButton) {
  Fill(" 100 ", "0240", "5.15");
  Click(panel_.BtnCalc);
  const Results by_button = Snapshot();
  ASSERT_EQ(by_button.payment, QStringLiteral("6682.70"));

  struct Row {
    QLineEdit* field;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Row& row : {Row{panel_.TxtLoan, Qt::Key_Return, Qt::NoModifier},
                         Row{panel_.TxtMonths, Qt::Key_Enter, Qt::KeypadModifier},
                         Row{panel_.TxtRate, Qt::Key_Return, Qt::NoModifier}}) {
    SCOPED_TRACE(row.field->objectName().toStdString());
    panel_.BtnResetClick();
    Fill(" 100 ", "0240", "5.15");
    SendKey(row.field, row.key, row.modifiers);
    EXPECT_EQ(Snapshot(), by_button);
    EXPECT_EQ(panel_.TxtLoan->text(), QStringLiteral("100"));  // read and rewritten
    EXPECT_EQ(panel_.TxtMonths->text(), QStringLiteral("240"));
  }

  // Other keys are the edit's own.
  panel_.TxtLoan->clear();
  SendKey(panel_.TxtLoan, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  EXPECT_EQ(panel_.TxtLoan->text(), QStringLiteral("7"));
  EXPECT_EQ(Snapshot(), by_button);
}

TEST_F(PanelTest, OnlyTheFirstBadFieldIsMarked) {
  Calculate("100", "240", "5.15");
  const Results before = Snapshot();
  struct Row {
    const char* loan;
    const char* months;
    const char* rate;
    int bad;  // 1 amount, 2 term, 3 rate
  };
  const Row rows[] = {
      {"", "abc", "x", 1},           {" -1", "12.0", "", 1},   {" 100 ", " -5 ", "x", 2},
      {"100", "2147483648", "x", 2}, {"100", "240", "1,5", 3}, {"100", "240", "　5", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bad);
    Fill(row.loan, row.months, row.rate);
    panel_.BtnCalcClick();
    QLineEdit* fields[] = {panel_.TxtLoan, panel_.TxtMonths, panel_.TxtRate};
    QLabel* labels[] = {panel_.LblMsg_1, panel_.LblMsg_2, panel_.LblMsg_3};
    const char* typed[] = {row.loan, row.months, row.rate};
    for (int i = 0; i < 3; ++i) {
      const bool is_bad = i + 1 == row.bad;
      EXPECT_EQ(labels[i]->text(), is_bad ? kFieldMessage : QString()) << i;
      // Fields before the bad one are rewritten, the bad one and those after keep their text.
      if (i + 1 >= row.bad) {
        EXPECT_EQ(fields[i]->text(), QString::fromUtf8(typed[i])) << i;
      }
    }
    QLineEdit* bad = fields[row.bad - 1];
    EXPECT_EQ(panel_.focusWidget(), bad);
    EXPECT_EQ(bad->selectedText(), bad->text());
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PanelTest, MethodSwitchChangesTheResultArea) {
  Calculate("100", "240", "5.15", /*principal=*/true);
  EXPECT_FALSE(panel_.lblDecline->isHidden());
  EXPECT_FALSE(panel_.TxtDecline->isHidden());
  EXPECT_EQ(panel_.LblPayment->text(), kFirstPayment);
  EXPECT_EQ(panel_.TxtPayment->text(), QStringLiteral("8458.33"));
  EXPECT_EQ(panel_.TxtDecline->text(), QStringLiteral("17.88"));
  EXPECT_EQ(panel_.TxtInterest->text(), QStringLiteral("517145.83"));
  EXPECT_EQ(panel_.TxtTotal->text(), QStringLiteral("1517145.83"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("8440.45"));
  EXPECT_EQ(Cell(0, 3), QStringLiteral("4166.67"));

  Calculate("100", "240", "5.15", /*principal=*/false);
  EXPECT_TRUE(panel_.lblDecline->isHidden());
  EXPECT_TRUE(panel_.TxtDecline->isHidden());
  EXPECT_TRUE(panel_.TxtDecline->text().isEmpty());
  EXPECT_EQ(panel_.LblPayment->text(), kPayment);
  EXPECT_EQ(panel_.TxtPayment->text(), QStringLiteral("6682.70"));
  EXPECT_EQ(panel_.TxtInterest->text(), QStringLiteral("603848.33"));
  EXPECT_EQ(panel_.TxtTotal->text(), QStringLiteral("1603848.33"));
  ASSERT_EQ(Rows(), 240);
  EXPECT_EQ(RowTexts(0), (std::vector<QString>{"1", "6682.70", "4291.67", "2391.03", "997608.97"}));
  EXPECT_EQ(Cell(239, 0), QStringLiteral("240"));
  EXPECT_EQ(Cell(239, 4), QStringLiteral("0.00"));
}

TEST_F(PanelTest, TheLastRowShownIsTheCoresLastRow) {
  Calculate("100", "3000000", "5.15", true);
  ScheduleCursor cursor(RepaymentMethod::kEqualPrincipal, 3'000'000, 100, 5.15);
  ScheduleRow last;
  while (!cursor.Done()) last = cursor.Next();

  ScheduleView* table = panel_.LVDaiKuan;
  table->scrollToBottom();
  const QAbstractItemModel* shown = table->model();
  const int bottom = table->FullyVisibleRows() - 1;
  ASSERT_EQ(table->TopRow() + bottom, 2'999'999);
  std::vector<QString> texts;
  for (int column = 0; column < 5; ++column) {
    texts.push_back(shown->data(shown->index(bottom, column)).toString());
  }
  auto money = [](double value) { return QString::fromStdString(TUtils::MoneyText(value)); };
  EXPECT_EQ(texts, (std::vector<QString>{"3000000", money(last.payment), money(last.interest),
                                         money(last.principal), money(last.remaining)}));
  EXPECT_EQ(panel_.TxtInterest->text(), money(cursor.Summary().total_interest));
}

TEST_F(PanelTest, NumbersFollowTheDecimalSeparator) {
  SetCurrentSeparators({',', '.'});
  Calculate("100", "240", "5,15");
  EXPECT_EQ(panel_.TxtPayment->text(), QStringLiteral("6682,70"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("4291,67"));
  Calculate("100", "240", "5.15");
  EXPECT_EQ(panel_.LblMsg_3->text(), kFieldMessage);
}

TEST_F(PanelTest, ResetRestoresTheDefaults) {
  panel_.CmbMonths->setCurrentIndex(3);
  Calculate("100", "36", "9", /*principal=*/true);
  ASSERT_EQ(Rows(), 36);
  Fill("x", "", "", true);
  panel_.BtnCalcClick();  // leaves a message
  panel_.TxtRate->setFocus();

  Click(panel_.BtnReset);
  EXPECT_EQ(panel_.CmbMonths->currentIndex(), 20);
  EXPECT_EQ(panel_.TxtMonths->text(), QStringLiteral("240"));
  EXPECT_EQ(panel_.TxtRate->text(), QStringLiteral("5.15"));
  EXPECT_TRUE(panel_.RBtnBenXi->isChecked());
  EXPECT_EQ(Rows(), 0);
  for (QLineEdit* result : {panel_.TxtPayment, panel_.TxtInterest, panel_.TxtTotal,
                            panel_.TxtDecline, panel_.TxtLoan}) {
    EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
  }
  EXPECT_TRUE(panel_.lblDecline->isHidden());
  EXPECT_TRUE(panel_.TxtDecline->isHidden());
  EXPECT_EQ(panel_.LblPayment->text(), kPayment);
  for (QLabel* message : {panel_.LblMsg_1, panel_.LblMsg_2, panel_.LblMsg_3}) {
    EXPECT_TRUE(message->text().isEmpty());
  }
  EXPECT_EQ(panel_.focusWidget(), panel_.TxtLoan);
}

TEST_F(PanelTest, ResetClickCanBeRoutedToTheHost) {
  QObject host;
  int host_clicks = 0;
  panel_.RedirectResetClick(&host, [&] { ++host_clicks; });
  panel_.TxtRate->setText(QStringLiteral("9"));
  Click(panel_.ResetButton());
  EXPECT_EQ(host_clicks, 1);
  EXPECT_EQ(panel_.TxtRate->text(), QStringLiteral("9"));  // the host decides what happens

  panel_.RedirectResetClick(&panel_, [this] { panel_.BtnResetClick(); });
  Click(panel_.ResetButton());
  EXPECT_EQ(host_clicks, 1);
  EXPECT_EQ(panel_.TxtRate->text(), QStringLiteral("5.15"));
}

TEST_F(PanelTest, ButtonsShowTheirPressedPictureWhileAnyMouseButtonIsDown) {
  const PictureList* pictures = panel_.ImageList2;
  ASSERT_EQ(pictures->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(pictures->Picture(i).isNull());
    EXPECT_EQ(pictures->Picture(i).size(), QSize(75, 29));
  }
  auto same = [](const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); };
  EXPECT_FALSE(same(pictures->Picture(0), pictures->Picture(1)));

  struct Row {
    PictureButton* button;
    int up;
    int down;
  };
  for (const Row& row : {Row{panel_.BtnCalc, 0, 1}, Row{panel_.BtnReset, 2, 3}}) {
    SCOPED_TRACE(row.button->objectName().toStdString());
    EXPECT_TRUE(same(row.button->Picture(), pictures->Picture(row.up)));
    for (Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      SendMouse(row.button, QEvent::MouseButtonPress, mouse);
      EXPECT_TRUE(same(row.button->Picture(), pictures->Picture(row.down))) << mouse;
      SendMouse(row.button, QEvent::MouseButtonRelease, mouse, {300, 300});  // released elsewhere
      EXPECT_TRUE(same(row.button->Picture(), pictures->Picture(row.up))) << mouse;
    }
  }
  // None of that was a click.
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(panel_.LblMsg_1->text().isEmpty());
}

TEST_F(PanelTest, RateNoteOpensTheRateTable) {
  Click(panel_.Label4, Qt::RightButton);
  EXPECT_TRUE(opened_.empty());
  open_result_ = false;  // no browser: nothing to report
  Click(panel_.Label4);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].endsWith(QStringLiteral("/LiLv2016.html"))) << opened_[0].toStdString();
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PanelTest, TermZeroReportsAndKeepsTheTable) {
  struct Row {
    const char* loan;
    const char* rate;
    bool principal;
    const char* report;
  };
  const Row rows[] = {
      {"100", "5.15", false, "Floating point division by zero."},
      {"100", "5.15", true, "Floating point division by zero."},
      {"100", "0", false, "Invalid floating point operation."},
      {"0", "5.15", true, "Invalid floating point operation."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    Calculate("100", "240", "5.15", !row.principal);  // the other method's results
    Results before = Snapshot();
    reports_.clear();

    Calculate(row.loan, "0", row.rate, row.principal);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].text, QString::fromLatin1(row.report));
    EXPECT_EQ(reports_[0].caption, QStringLiteral("公积金贷款"));
    // What was prepared for the method stays; the table and the summary do not change.
    before.payment_label = row.principal ? kFirstPayment : kPayment;
    before.decline_shown = row.principal;
    before.decline.clear();
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(PanelTest, ErrorInsideTheScheduleKeepsTheRowsBeforeIt) {
  Calculate("100", "240", "5.15", true);
  const Results before = Snapshot();
  // 1e308 yuan at 150% a month: the interest total overflows in period 2.
  Calculate("1e304", "10", "1800", true);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].text, QStringLiteral("Floating point overflow."));
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
  EXPECT_EQ(panel_.TxtPayment->text(), before.payment);
  EXPECT_EQ(panel_.TxtInterest->text(), before.interest);
  EXPECT_EQ(panel_.TxtTotal->text(), before.total);
}

TEST_F(PanelTest, ReaderOverflowIsReportedWithoutAFieldMessage) {
  Calculate("100", "240", "5.15");
  const Results before = Snapshot();
  // Passes the conversion, but its 15-digit rounding lies beyond the double range.
  Calculate("1.7976931348623157e308", "240", "5.15", true);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].text, QStringLiteral("Floating point overflow."));
  EXPECT_TRUE(panel_.LblMsg_1->text().isEmpty());
  EXPECT_EQ(panel_.TxtLoan->text(), QStringLiteral("1.7976931348623157e308"));
  EXPECT_EQ(Snapshot(), before);  // stopped before the method was even looked at
}

TEST_F(PanelTest, CancellingALongCalculationChangesNothing) {
  Calculate("100", "240", "5.15", false);
  const Results before = Snapshot();

  // Switches the method, then cancelled.
  const bool progress_seen =
      CancelProgressDuring(panel_, [this] { Calculate("100", "2147483647", "5.15", true); });

  EXPECT_TRUE(progress_seen);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(panel_.TxtMonths->text(), QStringLiteral("2147483647"));  // the inputs were read
}

TEST_F(PanelTest, RendersReadably) {
  Calculate("100", "240", "5.15", true);
  Fill("", "240", "5.15", true);
  panel_.BtnCalcClick();  // a field message too
  const QImage image = panel_.grab().toImage();
  ASSERT_EQ(image.size(), QSize(899, 482));
  // The message is shown whole, not cut at the label's designed width.
  EXPECT_GE(panel_.LblMsg_1->width(), panel_.LblMsg_1->sizeHint().width());
  const QByteArray dir = qgetenv("GJJ_UI_SNAPSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("panel.png"))));
  }
}

}  // namespace
}  // namespace gjj

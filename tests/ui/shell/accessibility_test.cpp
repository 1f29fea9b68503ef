// What a screen reader gets from the window, through Qt's accessibility interface: the picture
// controls' names, roles, descriptions and press action, the fields' names from their labels,
// and the events for an error and for new results (seen where the program raises them: Qt hands
// events on only while a screen reader's bridge is active, never on the offscreen platform).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

#include "Accessibility.h"
#include "UFrmGjj.h"
#include "UFrmMain.h"
#include "ui_test_support.h"

namespace gjj {
namespace {

struct SeenEvent {
  QAccessible::Event type;
  QObject* object;
  QString value;  // for value changes
};

class AccessibilityTest : public ui_test::RecordingTest {
 protected:
  void SetUp() override {
    TFrmMain::SetUpdateStarter([] {});
    RecordingTest::SetUp();
    window_ = new TFrmMain;
    window_->show();
    QCoreApplication::processEvents();
    panel_ = window_->findChild<TFrmGjj*>(QStringLiteral("FrmGjj1"));
    ASSERT_NE(panel_, nullptr);
    SetAccessibleEventObserver([this](const QAccessibleEvent& event) {
      QString value;
      if (event.type() == QAccessible::ValueChanged) {
        value = static_cast<const QAccessibleValueChangeEvent&>(event).value().toString();
      }
      seen_.push_back({event.type(), event.object(), value});
    });
  }
  void TearDown() override {
    SetAccessibleEventObserver({});
    delete window_;
    TFrmMain::SetUpdateStarter({});
    RecordingTest::TearDown();
  }

  QAccessibleInterface* Accessible(const char* name) const {
    auto* widget = window_->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  }

  QString Name(const char* name) const {
    QAccessibleInterface* accessible = Accessible(name);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
  }

  bool Seen(QAccessible::Event type, QObject* object) const {
    for (const SeenEvent& event : seen_) {
      if (event.type == type && event.object == object) return true;
    }
    return false;
  }

  void Press(const char* name) {
    QAccessibleInterface* accessible = Accessible(name);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr) << name;
    actions->doAction(QAccessibleActionInterface::pressAction());
  }

  TFrmMain* window_ = nullptr;
  TFrmGjj* panel_ = nullptr;
  std::vector<SeenEvent> seen_;
};

TEST_F(AccessibilityTest, PictureControlsAreNamedButtonsAndLinks) {
  const QString home = QStringLiteral(GJJ_TEST_HOME_PAGE_URL);
  const struct {
    const char* name;
    QAccessible::Role role;
    QString accessible_name;
    QString description_has;
  } rows[] = {
      {"BtnCalc", QAccessible::Button, "计算", "月供"},
      {"BtnReset", QAccessible::Button, "重置", "默认"},
      {"BtnMini", QAccessible::Button, "最小化", "任务栏"},
      {"BtnClose", QAccessible::Button, "关闭", "关闭"},
      {"Label4", QAccessible::Link, "3、附最新商业贷款和公积金贷款利率表。", "利率表 http"},
      {"Label6", QAccessible::Link, panel_->window()->findChild<QLabel*>("Label6")->text(), home},
      {"Label7", QAccessible::Link, "欢迎访问官网：", home},
      {"Label2", QAccessible::Link, panel_->window()->findChild<QLabel*>("Label2")->text(), home},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QAccessibleInterface* accessible = Accessible(row.name);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), row.role);
    EXPECT_EQ(accessible->text(QAccessible::Name), row.accessible_name);
    EXPECT_TRUE(accessible->text(QAccessible::Description).contains(row.description_has))
        << accessible->text(QAccessible::Description).toStdString();
    EXPECT_EQ(accessible->state().linked, row.role == QAccessible::Link);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_EQ(accessible->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
  }
}

// Each field is labelled by the text before it (a list box on Linux keeps its item as its name and
// gets the label through the relation alone).
TEST_F(AccessibilityTest, FieldsAreNamedByTheirLabels) {
  const struct {
    const char* field;
    const char* label;  // nullptr: named directly
    QString name;       // empty: not checked
  } rows[] = {
      {"TxtLoan", "StaticText3", "贷款金额："},     {"CmbMonths", "StaticText4", ""},
      {"TxtMonths", nullptr, "贷款期限（月数）"},   {"TxtRate", "StaticText12", "贷款利率："},
      {"TxtInterest", "StaticText7", "利息总额："}, {"TxtTotal", "StaticText9", "还款总额："},
      {"TxtPayment", "LblPayment", "每期月供："},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    QAccessibleInterface* field = Accessible(row.field);
    ASSERT_NE(field, nullptr);
    if (!row.name.isEmpty()) {
      EXPECT_EQ(field->text(QAccessible::Name), row.name);
    }
    if (row.label == nullptr) continue;
    bool labelled = false;
    for (const auto& [other, relation] : field->relations(QAccessible::Label)) {
      labelled |= other->object()->objectName() == QLatin1String(row.label);
    }
    EXPECT_TRUE(labelled);
  }
  // The payment's name follows its label when the method changes it.
  panel_->TxtLoan->setText(QStringLiteral("100"));
  panel_->RBtnBenJin->setChecked(true);
  Press("BtnCalc");
  EXPECT_EQ(Name("TxtPayment"), QStringLiteral("首月月供："));
  EXPECT_EQ(Name("TxtDecline"), QStringLiteral("每月递减："));
}

TEST_F(AccessibilityTest, PressActionDoesWhatAClickDoes) {
  panel_->TxtLoan->setText(QStringLiteral("100"));
  Press("BtnCalc");
  EXPECT_EQ(panel_->TxtPayment->text(), QStringLiteral("6682.70"));

  Press("BtnReset");
  EXPECT_EQ(panel_->TxtPayment->text(), QString());
  EXPECT_EQ(panel_->TxtLoan->text(), QString());

  Press("Label4");
  Press("Label7");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_TRUE(opened_[0].endsWith(QLatin1String(".html"))) << opened_[0].toStdString();
  EXPECT_EQ(opened_[1], QStringLiteral(GJJ_TEST_HOME_PAGE_URL));
}

TEST_F(AccessibilityTest, AnErrorIsRaisedAndReadWithItsField) {
  panel_->TxtLoan->setText(QStringLiteral("abc"));
  panel_->TxtRate->setText(QStringLiteral("x"));
  Press("BtnCalc");

  const QString message = QStringLiteral("请重新输入正确的数据!");
  ASSERT_EQ(panel_->LblMsg_1->text(), message);
  EXPECT_TRUE(Seen(QAccessible::Alert, panel_->LblMsg_1));
  EXPECT_EQ(Accessible("TxtLoan")->text(QAccessible::Description), message);
  // Only the first bad field has a message, as on screen.
  EXPECT_FALSE(Seen(QAccessible::Alert, panel_->LblMsg_3));
  EXPECT_EQ(Accessible("TxtRate")->text(QAccessible::Description), QString());
  EXPECT_FALSE(Seen(QAccessible::ValueChanged, panel_->TxtPayment));

  // Mended, the message and the description go, and the results are announced.
  seen_.clear();
  panel_->TxtLoan->setText(QStringLiteral("100"));
  panel_->TxtRate->setText(QStringLiteral("5.15"));
  Press("BtnCalc");
  EXPECT_EQ(panel_->LblMsg_1->text(), QString());
  EXPECT_EQ(Accessible("TxtLoan")->text(QAccessible::Description), QString());
  EXPECT_FALSE(Seen(QAccessible::Alert, panel_->LblMsg_1));
  for (QLineEdit* field : {panel_->TxtPayment, panel_->TxtInterest, panel_->TxtTotal}) {
    SCOPED_TRACE(field->objectName().toStdString());
    bool announced = false;
    for (const SeenEvent& event : seen_) {
      announced |= event.type == QAccessible::ValueChanged && event.object == field &&
                   event.value == field->text();
    }
    EXPECT_TRUE(announced);
  }
}

}  // namespace
}  // namespace gjj

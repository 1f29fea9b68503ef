// Adding or changing one event of a plan: its date, its part and what happens then (a
// prepayment with its strategy or a settlement in full, a new fixed rate, a new LPR spread, a
// conversion to the LPR, a new repricing cycle).
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "gjj/plan/PlanTypes.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace gjj {

class DateField;
class DecimalField;
class LprChoices;
class MoneyField;
class WholeNumberField;

// A short description of an event for the list: "提前还款 20 万元 · 缩短年限", "利率改为 3.6%",
// "加点改为 -60 基点", "转换为 LPR · 5 年期 · 每年 1 月 1 日", "重定价周期改为 6 个月".
QString EventSummary(const plan::EventAction& action);

class EventDialog : public QDialog {
  Q_OBJECT
 public:
  // `initial` is the event shown at first; `plan` gives the parts to choose from.
  EventDialog(const plan::Plan& plan, const plan::Event& initial, const QString& title,
              QWidget* parent = nullptr);

  // The event as the fields say; nullopt while a typed value is not one. OK is
  // refused, with the reason under the form, while the plan would refuse the event.
  std::optional<plan::Event> Result() const;

  // The pages of the "Action" list.
  enum Action { kPrepay, kRate, kSpread, kConvert, kCycle };

 private:
  void Update();

  plan::Plan plan_;
  DateField* date_ = nullptr;
  QComboBox* part_ = nullptr;
  QComboBox* action_ = nullptr;  // 提前还款, 利率调整, 加点调整, 转换为 LPR, 重定价周期
  MoneyField* amount_ = nullptr;
  QCheckBox* settle_ = nullptr;  // 提前结清: the amount is the balance
  QRadioButton* shorten_ = nullptr;
  QRadioButton* lower_ = nullptr;
  QLineEdit* rate_ = nullptr;
  DecimalField* spread_ = nullptr;
  LprChoices* convert_lpr_ = nullptr;  // the conversion's tenor, repricing day and cycle
  QComboBox* convert_tenor_ = nullptr;
  QComboBox* convert_reprice_ = nullptr;
  QComboBox* convert_cycle_ = nullptr;
  QCheckBox* convert_spread_set_ = nullptr;  // 指定加点; else the rate of the day less the LPR
  DecimalField* convert_spread_ = nullptr;
  QComboBox* cycle_ = nullptr;
  QLabel* message_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QStackedWidget* pages_ = nullptr;
};

// Asks for an event; nullopt when the user cancelled. Replaceable so that tests never block; an
// empty function restores the dialog.
using EventAsker = std::function<std::optional<plan::Event>(
    QWidget* parent, const plan::Plan& plan, const plan::Event& initial, const QString& title)>;
void SetEventAsker(EventAsker asker);
std::optional<plan::Event> AskEvent(QWidget* parent, const plan::Plan& plan,
                                    const plan::Event& initial, const QString& title);

}  // namespace gjj

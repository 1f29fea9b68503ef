// The event dialog as a user fills it in: each kind of event lands in the plan as its widgets
// say, and a value the plan would not take is refused in the dialog, with its reason beside it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "EditorFields.h"
#include "EventList.h"
#include "MoneyField.h"
#include "PlanEditor.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

// Typed as from the keyboard, replacing what the field held.
void Type(QLineEdit* edit, const char* text) {
  // Selecting all and then pressing Delete clears the field, so the text that follows replaces the
  // old value instead of being added to it; with "" the field is simply left empty, which is how
  // amount_empty gets its blank field.
  edit->selectAll();
  SendKey(edit, Qt::Key_Delete);
  // Each character goes in as its own key event, so the field sees it as it would see typing, not
  // as one setText call.
  for (const QChar ch : QString::fromUtf8(text)) SendKey(edit, 0, Qt::NoModifier, QString(ch));
}

// A fixed part (贷款1, 3.10 %, 360 months) and an LPR part (贷款2, 300 months) from 2024-03-15.
plan::Plan TwoModels() {
  // Part 0 becomes fixed at Rate{31000}, which is 3.10 %, and the events are cleared, so the event
  // a case adds is always at index 0 of Plan().events.
  plan::Plan p = CombinedPlan();
  p.parts[0].rate = plan::FixedRate{plan::Rate{31000}};
  p.events.clear();
  return p;
}

// Where a message is read, by the widget it is about.
QWidget* AmountField(const EventControls& d) {
  // Each of these picks the widget whose accessible description should begin with the dialog's
  // message; for the money and date fields that is their inner line edit.
  return d.amount->Edit();
}
QWidget* RateField(const EventControls& d) {
  return d.rate;
}
QWidget* PartField(const EventControls& d) {
  return d.part;
}
QWidget* DateText(const EventControls& d) {
  return d.date->Edit();
}
QWidget* SpreadField(const EventControls& d) {
  return d.spread;
}
QWidget* ConvertSpreadField(const EventControls& d) {
  return d.convert_spread;
}

// Each test installs a dialog-driving asker with AnswerWith, then clicks a planner button that
// asks for an event, then checks the members that the asker recorded and the plan that results.
class PlannerEventDialogTest : public PlannerFixture {
 protected:
  using Fill = std::function<void(const EventControls&)>;
  using FieldOf = QWidget* (*)(const EventControls&);

  // Opens the real dialog for the next event asked, fills it in with `fill`, presses 确定 and
  // reports what it showed; a refused event is then cancelled. `field` is where a message
  // should be read.
  void AnswerWith(Fill fill, FieldOf field = nullptr) {
    // The lambda copies fill and field and keeps this, so each ask writes the members below, and
    // the asker stays in place until the next AnswerWith.
    SetEventAsker([=, this](QWidget* parent, const plan::Plan& plan, const plan::Event& initial,
                            const QString& title,
                            std::optional<int> replacing) -> std::optional<plan::Event> {
      EventDialog dialog(plan, initial, title, replacing, parent);
      // Showing the dialog first matters because isVisible on the message label is false while its
      // window is hidden, which would read as no message at all.
      dialog.show();
      const EventControls controls(&dialog);
      fill(controls);
      QPushButton* ok = controls.buttons->button(QDialogButtonBox::Ok);
      // The button state and the message are read before the click, because after an accepted
      // click the dialog has closed.
      ok_enabled_ = ok->isEnabled();
      shown_message_ = controls.message->isVisible() ? controls.message->text() : QString();
      // This is true only when a field was given, a message is shown, and that widget's accessible
      // description starts with the message, meaning the reason is read together with the widget
      // it is about.
      read_with_field_ = field != nullptr && !shown_message_.isEmpty() &&
                         field(controls)->accessibleDescription().startsWith(shown_message_);
      // When OK is disabled the click does nothing, so the result stays not Accepted and the asker
      // returns nullopt, which cancels the event.
      ok->click();
      if (dialog.result() != QDialog::Accepted) return std::nullopt;
      return dialog.Result();
    });
  }

  // These hold what the last dialog showed and keep their values until another dialog opens.
  bool ok_enabled_ = false;
  QString shown_message_;
  bool read_with_field_ = false;
};

TEST_F(PlannerEventDialogTest, EachKindLandsInThePlanAsItsWidgetsSay) {
  struct Case {
    const char* name;
    bool prepay_button;  // else the rate button
    Fill fill;
    plan::Event expected;
    // The text expected in column 2 of the event's row in the Events table.
    const char* listed;
  };
  const Case cases[] = {
      {"prepay_wan_lower",
       true,
       [](const EventControls& d) {
         d.date->setDate(QDate(2026, 5, 1));
         // Index 1 is 贷款2, the LPR part, so the expected event names part 1.
         d.part->setCurrentIndex(1);
         // In the default unit, "20" becomes 20'000'000 and is listed as 200,000.00 元, so an
         // amount is kept in hundredths of a yuan and this unit counts 10,000 yuan.
         Type(d.amount->Edit(), "20");
         d.lower->click();
       },
       {Day("2026-05-01"), 1, plan::Prepay{20'000'000, plan::Strategy::Lower}},
       "提前还款 200,000.00 元 · 减少月供"},
      {"prepay_yuan_shorten",
       true,
       [](const EventControls& d) {
         d.date->setDate(QDate(2025, 6, 1));
         // Unit index 1 takes the number as yuan: 150000.5 is kept as 15'000'050.
         d.amount->Unit()->setCurrentIndex(1);
         Type(d.amount->Edit(), "150000.5");
         d.shorten->click();
       },
       {Day("2025-06-01"), 0, plan::Prepay{15'000'050, plan::Strategy::Shorten}},
       "提前还款 150,000.50 元 · 缩短年限"},
      {"rate_change_on_the_fixed_part",
       false,
       [](const EventControls& d) {
         d.date->setDate(QDate(2027, 1, 1));
         // "3.6" becomes Rate{36000}, on the same scale as the 3.10 % that is kept as 31000.
         Type(d.rate, "3.6");
       },
       {Day("2027-01-01"), 0, plan::RateChange{plan::Rate{36000}}},
       "利率改为 3.60%"},
      {"spread_with_decimals",
       false,
       [](const EventControls& d) {
         d.date->setDate(QDate(2024, 10, 25));
         d.part->setCurrentIndex(1);
         d.action->setCurrentIndex(EventDialog::kSpread);
         // -63.5 basis points becomes -6350, so half a basis point is kept exactly.
         Type(d.spread, "-63.5");
       },
       {Day("2024-10-25"), 1, plan::SpreadChange{-6350}},
       "加点改为 -63.5 基点"},
      // Settling in full needs no amount: the field is off, and what it holds does not count.
      {"settle_in_full",
       true,
       [](const EventControls& d) {
         d.date->setDate(QDate(2026, 5, 1));
         d.part->setCurrentIndex(1);
         // "2o" would be refused as not a number, but 提前结清 turns the field off, so the event
         // carries an amount of 0.
         Type(d.amount->Edit(), "2o");
         d.settle->click();
         EXPECT_FALSE(d.amount->isEnabled());
       },
       {Day("2026-05-01"), 1, plan::Prepay{0, plan::Strategy::Shorten, true}},
       "提前结清"},
      {"convert_with_its_own_spread",
       false,
       [](const EventControls& d) {
         d.date->setDate(QDate(2025, 1, 1));
         d.action->setCurrentIndex(EventDialog::kConvert);
         d.convert_tenor->setCurrentIndex(1);    // 1 年期
         d.convert_reprice->setCurrentIndex(1);  // 放款周年日
         d.convert_cycle->setCurrentIndex(1);    // 6 个月
         // The conversion's own spread field stays off until 指定加点 is checked, and the click below
         // turns it on.
         EXPECT_FALSE(d.convert_spread->isEnabled());
         d.convert_spread_set->click();
         // 9.99 basis points is kept as 999.
         Type(d.convert_spread, "9.99");
       },
       {Day("2025-01-01"), 0,
        plan::Convert{plan::LprTenor::OneYear, plan::Reprice::Anniversary, 6, 999}},
       "转换为 LPR · 1 年期 · 放款周年日 · 每 6 个月 · 加点 9.99 基点"},
      {"convert_with_the_spread_of_the_day",
       false,
       [](const EventControls& d) {
         d.date->setDate(QDate(2025, 1, 1));
         d.action->setCurrentIndex(EventDialog::kConvert);
         Type(d.convert_spread, "1e");  // not taken: 指定加点 is off
       },
       {Day("2025-01-01"), 0, plan::Convert{}},
       "转换为 LPR · 5 年期 · 每年 1 月 1 日"},
      {"repricing_cycle_of_the_lpr_part",
       false,
       [](const EventControls& d) {
         d.date->setDate(QDate(2025, 3, 1));
         d.part->setCurrentIndex(1);
         d.action->setCurrentIndex(EventDialog::kCycle);
         // Cycle index 2 gives a three-month cycle, listed as 重定价周期改为 3 个月.
         d.cycle->setCurrentIndex(2);
       },
       {Day("2025-03-01"), 1, plan::CycleChange{3}},
       "重定价周期改为 3 个月"},
      {"spread_change_on_the_lpr_part",
       false,
       [](const EventControls& d) {
         d.date->setDate(QDate(2024, 10, 25));
         d.part->setCurrentIndex(1);
         d.action->setCurrentIndex(EventDialog::kSpread);
         // Here the value is set directly rather than typed, and -45 basis points is listed as
         // "-45 基点".
         d.spread->setValue(-45 * plan::kSpreadE4PerBp);
       },
       {Day("2024-10-25"), 1, plan::SpreadChange{-45 * plan::kSpreadE4PerBp}},
       "加点改为 -45 基点"},
  };
  // Each case starts from a fresh TwoModels plan, so the single event it adds is the one checked
  // at index 0 and in row 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlan(TwoModels());
    // The asker must be in place before the click, because the click is what opens the dialog and
    // the checks below read what the asker recorded.
    AnswerWith(c.fill);
    Find<QPushButton>(c.prepay_button ? "AddPrepayment" : "AddRateChange")->click();
    EXPECT_TRUE(ok_enabled_);
    EXPECT_EQ(shown_message_, QString());
    ASSERT_EQ(Plan().events.size(), 1u);
    EXPECT_EQ(Plan().events[0], c.expected);
    // Column 2 of row 0 is the event's description as the Events table lists it.
    EXPECT_EQ(Find<QTableWidget>("Events")->item(0, 2)->text(), QString::fromUtf8(c.listed));
    EXPECT_TRUE(Outcome().Ok());
  }

  // Editing shows the event as it is; what is changed replaces it.
  AnswerWith([](const EventControls& d) {
    EXPECT_EQ(d.action->currentIndex(), EventDialog::kSpread);
    EXPECT_EQ(d.spread->value(), -45 * plan::kSpreadE4PerBp);
    d.spread->setValue(-60 * plan::kSpreadE4PerBp);
  });
  Find<QTableWidget>("Events")->selectRow(0);
  Find<QPushButton>("EditEvent")->click();
  // Still one event, so the edited event took the old one's place instead of being added beside
  // it.
  ASSERT_EQ(Plan().events.size(), 1u);
  EXPECT_EQ(std::get<plan::SpreadChange>(Plan().events[0].action).spread_e4,
            -60 * plan::kSpreadE4PerBp);
}

TEST_F(PlannerEventDialogTest, AValueThePlanWouldNotTakeIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    Fill fill;
    const char* reason;  // the start of the message
    FieldOf field;       // the widget it is read with
  };
  const Case cases[] = {
      {"amount_not_a_number", [](const EventControls& d) { Type(d.amount->Edit(), "2o"); },
       "金额须为数字", AmountField},
      {"amount_empty", [](const EventControls& d) { Type(d.amount->Edit(), ""); }, "请输入金额",
       AmountField},
      {"amount_zero", [](const EventControls& d) { Type(d.amount->Edit(), "0"); },
       "提前还款金额须大于 0", AmountField},
      {"rate_not_a_number",
       [](const EventControls& d) {
         d.action->setCurrentIndex(EventDialog::kRate);
         // A comma is not taken as a decimal point, so "3,6" is not a number.
         Type(d.rate, "3,6");
       },
       "年利率须为数字", RateField},
      {"rate_over_100",
       [](const EventControls& d) {
         d.action->setCurrentIndex(EventDialog::kRate);
         Type(d.rate, "150");
       },
       "年利率须为 0 至 100", RateField},
      {"rate_change_on_the_lpr_part",
       [](const EventControls& d) {
         d.part->setCurrentIndex(1);
         // A rate change is offered only for a fixed part, and part 1 is the LPR part.
         d.action->setCurrentIndex(EventDialog::kRate);
       },
       "只有固定利率", PartField},
      {"spread_change_on_the_fixed_part",
       [](const EventControls& d) { d.action->setCurrentIndex(EventDialog::kSpread); }, "只有 LPR",
       PartField},
      {"after_the_part_has_ended",
       [](const EventControls& d) {
         d.part->setCurrentIndex(1);
         // Part 2 runs 300 months from 2024-03-15, so its last payment is due on 2049-03-15 and
         // 2049-04-01 falls after it.
         d.date->setDate(QDate(2049, 4, 1));
       },
       "事件日期不得晚于贷款2按原计划的最后还款日 2049-03-15", DateText},
      // Typed values are refused as typed, never clamped or moved to a day that exists.
      {"date_that_does_not_exist",
       [](const EventControls& d) { Type(d.date->Edit(), "2025-02-29"); },
       "2025-02-29 这一天不存在", DateText},
      {"date_out_of_range", [](const EventControls& d) { Type(d.date->Edit(), "2101-01-01"); },
       "日期须在 1990-01-01 至 2100-12-31 之间", DateText},
      {"date_before_the_start", [](const EventControls& d) { Type(d.date->Edit(), "2024-03-14"); },
       "事件日期不得早于放款日 2024-03-15", DateText},
      {"settled_before_the_start",
       [](const EventControls& d) {
         // Settling in full does not excuse the date: 1990-01-01 is inside the range of allowed
         // dates but still earlier than the 2024-03-15 start.
         Type(d.date->Edit(), "1990-01-01");
         d.settle->click();
       },
       "事件日期不得早于放款日 2024-03-15", DateText},
      {"spread_out_of_range",
       [](const EventControls& d) {
         d.part->setCurrentIndex(1);
         d.action->setCurrentIndex(EventDialog::kSpread);
         Type(d.spread, "1001");
         // The field still reads 1001, so the value has not been clamped to 1000 before it is
         // refused.
         EXPECT_EQ(d.spread->text(), QStringLiteral("1001"));
       },
       "加点须为 -1000 至 1000 基点", SpreadField},
      {"convert_an_lpr_part",
       [](const EventControls& d) {
         d.part->setCurrentIndex(1);
         d.action->setCurrentIndex(EventDialog::kConvert);
       },
       "只有固定利率或基准利率 × 倍数的贷款能转换为 LPR", PartField},
      {"convert_spread_with_three_decimals",
       [](const EventControls& d) {
         d.action->setCurrentIndex(EventDialog::kConvert);
         d.convert_spread_set->click();
         // Three decimal places are refused, while 9.99 in the first test is taken.
         Type(d.convert_spread, "9.999");
       },
       "加点须为数字，最多两位小数", ConvertSpreadField},
      {"cycle_of_a_fixed_part",
       [](const EventControls& d) { d.action->setCurrentIndex(EventDialog::kCycle); },
       "只有 LPR 加点（或已转换为 LPR）的贷款能更改重定价周期", PartField},
  };
  SetPlan(TwoModels());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerWith(c.fill, c.field);
    // Every case opens the dialog from AddPrepayment and switches the action inside the fill, so
    // the kind of event depends only on the widgets.
    Find<QPushButton>("AddPrepayment")->click();
    EXPECT_FALSE(ok_enabled_);
    EXPECT_TRUE(shown_message_.startsWith(QString::fromUtf8(c.reason)))
        << shown_message_.toStdString();
    EXPECT_TRUE(read_with_field_);
    EXPECT_TRUE(Plan().events.empty());
  }

  // Put right, the same dialog takes it.
  AnswerWith([](const EventControls& d) {
    // Zero first turns OK off; typing 5 in the same dialog turns it back on, so the refusal does
    // not stick once the value is put right.
    Type(d.amount->Edit(), "0");
    ASSERT_FALSE(d.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    Type(d.amount->Edit(), "5");
  });
  Find<QPushButton>("AddPrepayment")->click();
  EXPECT_TRUE(ok_enabled_);
  ASSERT_EQ(Plan().events.size(), 1u);
  // "5" in the default unit is 50,000.00 元, which is kept as 5'000'000.
  EXPECT_EQ(std::get<plan::Prepay>(Plan().events[0].action).amount, 5'000'000);
}

// A fixed part converted on 2020-06-15: the dialog judges an event among the plan's other events,
// as the plan does. The spread change + 利率变化 offers is taken; a rate change is refused from the
// conversion on and taken before it; the conversion edited in place is no second conversion.
TEST_F(PlannerEventDialogTest, OnAConvertedPartAnEventIsJudgedAmongThePlansEvents) {
  // The plan has one fixed part of 240 months at 4.90 % from 2016-05-10, converted to LPR on
  // 2020-06-15 with default settings.
  plan::Plan p = CombinedPlan();
  p.start = Day("2016-05-10");
  p.first_due.reset();
  p.parts.resize(1);
  p.parts[0].months = 240;
  p.parts[0].rate = plan::FixedRate{plan::Rate{49000}};
  p.events = {{Day("2020-06-15"), 0, plan::Convert{}}};
  SetPlan(p);

  // On a converted part, AddRateChange opens the dialog on a spread change instead of a rate
  // change.
  AnswerWith(
      [](const EventControls& d) { EXPECT_EQ(d.action->currentIndex(), EventDialog::kSpread); });
  Find<QPushButton>("AddRateChange")->click();
  EXPECT_TRUE(ok_enabled_);
  EXPECT_EQ(shown_message_, QString());
  ASSERT_EQ(Plan().events.size(), 2u);
  // The offered spread change is taken as it stands, with a spread of 0.
  EXPECT_EQ(Plan().events[1].action, plan::EventAction{plan::SpreadChange{0}});

  struct Case {
    const char* name;
    QDate date;
    const char* refused;  // the start of the message; nullptr: taken
  };
  const Case rate_changes[] = {
      {"after_the_conversion", QDate(2021, 1, 1),
       "这笔贷款已在 2020-06-15 转换为 LPR，此后不能再调整固定利率"},
      {"on_its_day", QDate(2020, 6, 15), "这笔贷款已在 2020-06-15 转换为 LPR"},
      {"before_it", QDate(2019, 1, 1), nullptr},
  };
  // The plan is not reset between these cases, so the rate change that is taken stays as the third
  // event.
  for (const Case& c : rate_changes) {
    SCOPED_TRACE(c.name);
    AnswerWith(
        [&](const EventControls& d) {
          d.action->setCurrentIndex(EventDialog::kRate);
          d.date->setDate(c.date);
        },
        PartField);
    Find<QPushButton>("AddPrepayment")->click();
    EXPECT_EQ(ok_enabled_, c.refused == nullptr);
    if (c.refused)
      EXPECT_TRUE(shown_message_.startsWith(QString::fromUtf8(c.refused)))
          << shown_message_.toStdString();
    else
      EXPECT_EQ(shown_message_, QString());
    // A message is expected on the part field only when the event is refused.
    EXPECT_EQ(read_with_field_, c.refused != nullptr);
  }
  // The events are now the conversion, the spread change and the 2019-01-01 rate change.
  ASSERT_EQ(Plan().events.size(), 3u);
  EXPECT_TRUE(Outcome().Ok());

  // The conversion, listed second, moved a month later.
  AnswerWith([](const EventControls& d) {
    EXPECT_EQ(d.action->currentIndex(), EventDialog::kConvert);
    d.date->setDate(QDate(2020, 7, 15));
  });
  Find<QTableWidget>("Events")->selectRow(1);
  Find<QPushButton>("EditEvent")->click();
  EXPECT_TRUE(ok_enabled_);
  EXPECT_EQ(shown_message_, QString());
  // Moved to 2020-07-15, the conversion is judged against the other events without counting itself
  // again as a second conversion.
  EXPECT_EQ(Plan().events[0].date, Day("2020-07-15"));
  EXPECT_TRUE(Outcome().Ok());
}

}  // namespace
}  // namespace gjj::ui_test

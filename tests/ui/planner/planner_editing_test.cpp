// Editing a plan in the window: each field and rate model reaches the plan and the results at
// once, each event kind is added, changed and removed, bad values are marked where they are, and
// every edit can be undone and redone.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

#include "EditorFields.h"
#include "EventList.h"
#include "MoneyField.h"
#include "PartEditor.h"
#include "PlanCharts.h"
#include "PlanEditor.h"
#include "PlanResultsView.h"
#include "PlanTableModels.h"
#include "ScheduleView.h"
#include "planner_fixture.h"

// QtTest's way to mark an event as coming from the window system (QEvent befriends this name),
// so that Qt hands an ignored wheel on to the parent as it does for a real wheel.
class QSpontaneKeyEvent {
 public:
  static void setSpontaneous(QEvent* event) { event->m_spont = true; }
};

namespace gjj::ui_test {
namespace {

// Typed as from the keyboard, replacing what the field held.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty()) {
    SendKey(edit, Qt::Key_Delete);
    return;
  }
  for (const QChar ch : text) {
    int key = Qt::Key_Period;
    if (ch.isDigit()) key = Qt::Key_0 + ch.digitValue();
    if (ch == u'-') key = Qt::Key_Minus;
    if (ch.isLetter()) key = Qt::Key_A + (ch.toLower().unicode() - u'a');
    SendKey(edit, key, Qt::NoModifier, QString(ch));
  }
}

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

QString Shown(QLabel* label) {
  return label->isVisible() ? label->text() : QString();
}

// A wheel turned by one notch over `widget`, as the mouse sends it; whether anyone took it.
bool TurnWheel(QWidget* widget, int notches) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QCoreApplication::instance()->notify(widget, &wheel);  // sendEvent would drop the mark
  return wheel.isAccepted();
}

class PlannerEditingTest : public PlannerFixture {
 protected:
  QLabel* Message(QWidget* editor, const char* name) {
    return editor->findChild<QLabel*>(QString::fromLatin1(name));
  }
  QScrollArea* EditorArea() {
    return qobject_cast<QScrollArea*>(window_->Editor()->parentWidget()->parentWidget());
  }
  // Whether all of `w` shows in the editor's scroll area.
  bool InView(QWidget* w) {
    QWidget* viewport = EditorArea()->viewport();
    return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
  }
  // The combined plan with `count` parts, the commercial one repeated.
  void SetManyParts(std::size_t count) {
    plan::Plan p = CombinedPlan();
    p.parts.resize(count, p.parts[1]);
    SetPlan(p);
  }
  void Activate() {
    QApplication::setActiveWindow(window_);  // focus and shortcuts need an active window
    QCoreApplication::processEvents();
  }
};

TEST_F(PlannerEditingTest, AmountInWanOrYuanTermAndMethodReachThePlanAndTheResults) {
  Type(Part(0).amount->Edit(), QStringLiteral("80.5"));
  EXPECT_EQ(Plan().parts[0].amount, 80'500'000);  // 80.5 万元 = 805,000.00 元

  Choose(Part(0).amount->Unit(), 1);  // the same amount, now in 元
  EXPECT_EQ(Part(0).amount->Edit()->text(), QStringLiteral("805000"));
  Type(Part(0).amount->Edit(), QStringLiteral("805000.05"));
  EXPECT_EQ(Plan().parts[0].amount, 80'500'005);

  Part(0).years->setValue(20);
  Part(0).months->setValue(6);
  EXPECT_EQ(Plan().parts[0].months, 246);
  Part(0).principal->click();
  EXPECT_EQ(Plan().parts[0].method, plan::Method::Principal);

  // The table is the engine's result for the plan as edited.
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_EQ(window_->Results()->Result(), Outcome().result);
  EXPECT_EQ(Find<ScheduleView>("PlanRows")->SourceRowCount(), 246);
  EXPECT_EQ(Outcome().result->parts[0].amount, 80'500'005);
}

TEST_F(PlannerEditingTest, EachRateModelShowsTheRateInForceFromTheTable) {
  // Paid out 2024-03-15: 5-year LPR 3.95 % (2024-02-20), provident fund 3.10 % (first home,
  // over five years) and 3.575 % (second home) since 2022-10-01.
  Controls().start->setDate(QDate(2024, 3, 15));
  struct Case {
    const char* name;
    std::function<void(const PartControls&)> choose;
    const char* rate_now;
  };
  const Case cases[] = {
      {"fixed",
       [](const PartControls& p) {
         Choose(p.model, 0);
         Type(p.fixed_rate, QStringLiteral("4.1"));
       },
       "当前利率 4.10%"},
      {"lpr_less_30bp",
       [](const PartControls& p) {
         Choose(p.model, 1);
         p.spread->setValue(-30 * plan::kSpreadE4PerBp);
       },
       "当前利率 3.65%；利率表更新至 2025-05-20（内置）"},
      {"lpr_1y_anniversary",
       [](const PartControls& p) {
         Choose(p.model, 1);
         Choose(p.tenor, 1);  // 1-year LPR (after the 5-year) 3.45 % since 2023-08-21
         p.spread->setValue(10 * plan::kSpreadE4PerBp);
         p.reprice_anniversary->click();
       },
       "当前利率 3.55%；利率表更新至 2025-05-20（内置）"},
      {"provident_second",
       [](const PartControls& p) {
         Choose(p.model, 2);
         Choose(p.home, 1);
       },
       "当前利率 3.575%；利率表更新至 2025-05-20（内置）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose(Part(0));
    ASSERT_TRUE(Outcome().Ok()) << WindowWording(Outcome().errors.front()).toStdString();
    EXPECT_EQ(Part(0).rate_now->text(), QString::fromUtf8(c.rate_now));
    // The table's rate column agrees with the label: both are the engine's.
    const QAbstractItemModel* rows = Find<ScheduleView>("PlanRows")->SourceModel();
    EXPECT_EQ(rows->data(rows->index(0, qobject_cast<const PlanRowsModel*>(rows)->ColumnOf(
                                            0, PlanRowsModel::kRate)))
                  .toString(),
              Part(0).rate_now->text().mid(5, Part(0).rate_now->text().indexOf(u'%') - 4));
  }
  const auto& lpr = std::get<plan::ProvidentRate>(Plan().parts[0].rate);
  EXPECT_EQ(lpr.home, plan::Home::Second);
}

TEST_F(PlannerEditingTest, LprPicksItsTenorByTermAndPartsAreAddedCopiedAndRemoved) {
  window_->Editor()->AddPart();
  ASSERT_EQ(Plan().parts.size(), 2u);
  Part(1).years->setValue(5);
  Part(1).months->setValue(0);
  Choose(Part(1).model, 0);
  Choose(Part(1).model, 1);  // back to LPR on a five-year term: the 1-year rate
  EXPECT_EQ(std::get<plan::LprRate>(Plan().parts[1].rate).tenor, plan::LprTenor::OneYear);

  SetPlan(CombinedPlan());
  Part(0).duplicate->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(Plan().parts.size(), 3u);
  EXPECT_EQ(Plan().parts[1], Plan().parts[0]);
  // The events stay with the commercial part, now the third.
  for (const plan::Event& e : Plan().events) EXPECT_EQ(e.part, 2);

  Part(2).remove->click();  // the commercial part and its events go
  QCoreApplication::processEvents();
  EXPECT_EQ(Plan().parts.size(), 2u);
  EXPECT_TRUE(Plan().events.empty());
  Part(1).remove->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(Plan().parts.size(), 1u);
  EXPECT_FALSE(Part(0).remove->isEnabled());  // a plan keeps one part at least
}

TEST_F(PlannerEditingTest, EventsOfEachKindAreAddedEditedRemovedAndListedByDate) {
  plan::Plan p = CombinedPlan();
  p.events.clear();
  p.parts[0].rate = plan::FixedRate{plan::Rate{31000}};
  SetPlan(p);

  event_answers_.push_back(
      plan::Event{Day("2026-05-01"), 1, plan::Prepay{20'000'000, plan::Strategy::Shorten}});
  Find<QPushButton>("AddPrepayment")->click();
  event_answers_.push_back(plan::Event{Day("2025-01-01"), 0, plan::RateChange{plan::Rate{29000}}});
  Find<QPushButton>("AddRateChange")->click();
  event_answers_.push_back(
      plan::Event{Day("2024-10-25"), 1, plan::SpreadChange{-60 * plan::kSpreadE4PerBp}});
  Find<QPushButton>("AddRateChange")->click();
  ASSERT_EQ(Plan().events.size(), 3u);
  // The rate button offers the first part whose rate can change: the fixed one, at its rate.
  ASSERT_EQ(asked_events_.size(), 3u);
  EXPECT_EQ(asked_events_[1].part, 0);
  EXPECT_EQ(std::get<plan::RateChange>(asked_events_[1].action).annual, plan::Rate{31000});

  // Listed by date; the file order (the order of application) is kept in the plan.
  const QStringList dates = {Find<QTableWidget>("Events")->item(0, 0)->text(),
                             Find<QTableWidget>("Events")->item(1, 0)->text(),
                             Find<QTableWidget>("Events")->item(2, 0)->text()};
  EXPECT_EQ(dates, QStringList({"2024-10-25", "2025-01-01", "2026-05-01"}));
  EXPECT_EQ(Find<QTableWidget>("Events")->item(2, 2)->text(),
            QStringLiteral("提前还款 200,000.00 元 · 缩短年限"));
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_EQ(Outcome().result->total.prepaid, 20'000'000);
  EXPECT_LT(Outcome().result->parts[1].periods, 300);  // shortened
  EXPECT_GT(Outcome().result->saved_interest, 0);

  // Edit the prepayment (third row) into a lower-payment one.
  Find<QTableWidget>("Events")->selectRow(2);
  event_answers_.push_back(
      plan::Event{Day("2026-05-01"), 1, plan::Prepay{30'000'000, plan::Strategy::Lower}});
  Find<QPushButton>("EditEvent")->click();
  EXPECT_EQ(std::get<plan::Prepay>(Plan().events[0].action).strategy, plan::Strategy::Lower);
  EXPECT_EQ(Outcome().result->total.prepaid, 30'000'000);
  EXPECT_EQ(Outcome().result->parts[1].periods, 300);  // the payment is lowered instead

  Find<QTableWidget>("Events")->selectRow(0);  // the spread change
  Find<QPushButton>("RemoveEvent")->click();
  ASSERT_EQ(Plan().events.size(), 2u);
  EXPECT_FALSE(std::holds_alternative<plan::SpreadChange>(Plan().events[0].action));
  EXPECT_FALSE(std::holds_alternative<plan::SpreadChange>(Plan().events[1].action));

  // A cancelled dialog changes nothing.
  event_answers_.push_back(std::nullopt);
  Find<QPushButton>("AddPrepayment")->click();
  EXPECT_EQ(Plan().events.size(), 2u);
}

// + 利率变化 offers what the part's rate model takes: a fixed part a new rate, a benchmark part
// its conversion, and a converted part (fixed or benchmark) a new spread, since a rate or a
// second conversion after the conversion would be refused.
TEST_F(PlannerEditingTest, TheRateChangeOfferedFollowsThePartsModelAndItsConversion) {
  const plan::Convert converted{plan::LprTenor::FiveYear, plan::Reprice::January,
                                plan::kDefaultCycleMonths, -6350};
  struct Case {
    const char* name;
    plan::RateModel model;
    std::optional<plan::Convert> conversion;
    plan::EventAction offered;
  };
  const Case cases[] = {
      {"fixed", plan::FixedRate{plan::Rate{49000}}, std::nullopt,
       plan::RateChange{plan::Rate{49000}}},
      {"benchmark", plan::BenchmarkRate{85, plan::Reprice::January}, std::nullopt, plan::Convert{}},
      {"benchmark_converted", plan::BenchmarkRate{85, plan::Reprice::January}, converted,
       plan::SpreadChange{-6350}},
      {"fixed_converted_at_the_days_spread", plan::FixedRate{plan::Rate{49000}}, plan::Convert{},
       plan::SpreadChange{0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan::Plan p = CombinedPlan();
    p.start = Day("2016-05-10");
    p.first_due.reset();
    p.events.clear();
    p.parts.resize(1);
    p.parts[0].months = 240;
    p.parts[0].rate = c.model;
    if (c.conversion) p.events.push_back({Day("2020-06-15"), 0, *c.conversion});
    SetPlan(p);
    event_answers_.push_back(std::nullopt);
    Find<QPushButton>("AddRateChange")->click();
    ASSERT_EQ(asked_events_.size(), 1u);
    EXPECT_EQ(asked_events_[0].part, 0);
    EXPECT_EQ(asked_events_[0].action, c.offered);
    asked_events_.clear();
  }
}

// A new event is dated about a year after the planner's today, on a due date: the day of the
// planner's clock, never the machine's.
TEST_F(PlannerEditingTest, ANewEventIsDatedAYearAfterThePlannersToday) {
  plan::Plan p = CombinedPlan();
  p.events.clear();
  SetPlan(p);
  struct Case {
    const char* today;
    const char* date;  // the 12th due date from the first after today
  };
  for (const Case& c : {Case{"2024-03-20", "2025-03-15"}, Case{"2030-07-01", "2031-06-15"}}) {
    SCOPED_TRACE(c.today);
    today_ = ToQDate(Day(c.today));
    event_answers_.push_back(std::nullopt);
    Find<QPushButton>("AddPrepayment")->click();
    event_answers_.push_back(std::nullopt);
    Find<QPushButton>("AddRateChange")->click();
    ASSERT_EQ(asked_events_.size(), 2u);
    for (const plan::Event& asked : asked_events_) EXPECT_EQ(asked.date, Day(c.date));
    asked_events_.clear();
  }
}

TEST_F(PlannerEditingTest, BadValuesAreMarkedAtTheirFieldAndTheResultsGreyWithoutChange) {
  SetPlan(CombinedPlan());
  PlanResultsView& results = *window_->Results();
  const auto good = results.Result();
  ASSERT_TRUE(good);
  // The chart tab shows the greying too: its charts fade.
  results.ShowTab(PlanResultsView::kChartsTab);
  const auto* balance = qobject_cast<QChartView*>(Find("BalanceChart"));
  ASSERT_NE(balance, nullptr);

  struct Case {
    const char* name;
    std::function<void()> prepare;  // edits that are fine, before the bad one
    std::function<void()> spoil;
    std::function<QLabel*()> message;
    const char* text;  // the start of the message
    // What puts it right again: a typed text the plan never took stays until typed over.
    std::function<void()> repair;
  };
  const auto nothing = [] {};
  const auto reset = [&] { SetPlan(CombinedPlan()); };
  const Case cases[] = {
      {"amount_not_a_number", nothing, [&] { Type(Part(1).amount->Edit(), QStringLiteral("a14")); },
       [&] { return Message(PartEditorAt(1), "AmountMessage"); }, "金额须为数字",
       [&] { Type(Part(1).amount->Edit(), QStringLiteral("140")); }},
      {"amount_zero", nothing, [&] { Type(Part(1).amount->Edit(), QStringLiteral("0")); },
       [&] { return Message(PartEditorAt(1), "AmountMessage"); }, "金额须大于 0", reset},
      {"term_zero", nothing,
       [&] {
         Part(0).years->setValue(0);
         Part(0).months->setValue(0);
       },
       [&] { return Message(PartEditorAt(0), "TermMessage"); }, "期限须为 1 至 1200 个月", reset},
      {"rate_not_a_number", [&] { Choose(Part(0).model, 0); },
       [&] { Type(Part(0).fixed_rate, QStringLiteral("x3")); },
       [&] { return Message(PartEditorAt(0), "RateMessage"); }, "年利率须为数字",
       [&] { Type(Part(0).fixed_rate, QStringLiteral("3.1")); }},
      {"first_due_too_late", nothing, [&] { Controls().first_due->setDate(QDate(2024, 6, 1)); },
       [&] { return Message(window_->Editor(), "FirstDueMessage"); }, "首次还款日须晚于放款日",
       reset},
      {"spread_event_on_a_fixed_part", nothing, [&] { Choose(Part(1).model, 0); },
       [&] { return Find<QLabel>("EventsMessage"); }, "2024-10-25 的事件：只有 LPR", reset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlan(CombinedPlan());
    c.prepare();
    ASSERT_FALSE(results.IsStale());
    const auto before = results.Result();
    c.spoil();
    QLabel* message = c.message();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Shown(message).startsWith(QString::fromUtf8(c.text)))
        << Shown(message).toStdString();
    // The results are the last good ones, greyed, under a note.
    EXPECT_TRUE(results.IsStale());
    EXPECT_FALSE(Find<ScheduleView>("PlanRows")->isEnabled());
    EXPECT_LT(balance->chart()->opacity(), 1.0);
    EXPECT_FALSE(balance->isEnabled());
    EXPECT_EQ(results.Result(), before);
    EXPECT_TRUE(Find<QLabel>("StaleNote")->isVisible());
    c.repair();
    EXPECT_FALSE(results.IsStale());
    EXPECT_EQ(balance->chart()->opacity(), 1.0);
    EXPECT_TRUE(balance->isEnabled());
    EXPECT_EQ(Shown(c.message()), QString());
  }
  SetPlan(CombinedPlan());
  EXPECT_EQ(results.Result()->total.interest, good->total.interest);
}

TEST_F(PlannerEditingTest, TheAccrualCycleAndBenchmarkControlsLandInThePlan) {
  // A new plan counts interest by days, as the bank's bill does.
  auto* accrual = Find<QComboBox>("Accrual");
  EXPECT_EQ(Plan().accrual, plan::Accrual::Bank);
  EXPECT_EQ(accrual->currentText(), QStringLiteral("按日计息（与银行账单一致）"));

  plan::Plan start = CombinedPlan();
  start.events.clear();  // none that would tie part 2 to its LPR model
  SetPlan(start);
  const auto lpr = [](const plan::Plan& p) { return std::get<plan::LprRate>(p.parts[1].rate); };
  const auto benchmark = [](const plan::Plan& p) {
    return std::get<plan::BenchmarkRate>(p.parts[1].rate);
  };
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::function<bool(const plan::Plan&)> landed;
  };
  // In order: each starts from the plan the one before left.
  const Case cases[] = {
      {"accrual_by_months", [&] { Choose(accrual, 1); },
       [](const plan::Plan& p) { return p.accrual == plan::Accrual::Monthly; }},
      {"accrual_by_days", [&] { Choose(accrual, 0); },
       [](const plan::Plan& p) { return p.accrual == plan::Accrual::Bank; }},
      {"lpr_cycle_6", [&] { Choose(Part(1).cycle, 1); },
       [&](const plan::Plan& p) { return lpr(p).cycle_months == 6 && lpr(p).spread_e4 == -3000; }},
      {"lpr_cycle_3", [&] { Choose(Part(1).cycle, 2); },
       [&](const plan::Plan& p) { return lpr(p).cycle_months == 3; }},
      {"lpr_spread_keeps_the_cycle", [&] { Type(Part(1).spread, QStringLiteral("-63.5")); },
       [&](const plan::Plan& p) { return lpr(p).spread_e4 == -6350 && lpr(p).cycle_months == 3; }},
      {"benchmark_model", [&] { Choose(Part(1).model, 3); },
       [&](const plan::Plan& p) {
         return benchmark(p) == plan::BenchmarkRate{100, plan::Reprice::January};
       }},
      {"benchmark_factor", [&] { Type(Part(1).factor, QStringLiteral("0.85")); },
       [&](const plan::Plan& p) { return benchmark(p).factor_e2 == 85; }},
      {"benchmark_anniversary", [&] { Part(1).benchmark_anniversary->click(); },
       [&](const plan::Plan& p) {
         return benchmark(p) == plan::BenchmarkRate{85, plan::Reprice::Anniversary};
       }},
      {"benchmark_january", [&] { Part(1).benchmark_january->click(); },
       [&](const plan::Plan& p) {
         return benchmark(p) == plan::BenchmarkRate{85, plan::Reprice::January};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit();
    EXPECT_TRUE(c.landed(Plan()));
    ASSERT_TRUE(Outcome().Ok()) << WindowWording(Outcome().errors.front()).toStdString();
  }
  // 4.90 % (the benchmark over five years since 2015-10-24) × 0.85, exactly.
  EXPECT_EQ(Outcome().result->rows.front().parts[1].rate, plan::Rate{41650});
  // A plan loaded shows its values in the controls.
  plan::Plan shown = start;
  shown.parts[1].rate = plan::LprRate{plan::LprTenor::FiveYear, 999, plan::Reprice::January, 6};
  SetPlan(shown);
  EXPECT_EQ(Part(1).model->currentIndex(), 1);
  EXPECT_EQ(Part(1).spread->text(), QStringLiteral("9.99"));
  EXPECT_EQ(Part(1).cycle->currentText(), QStringLiteral("6 个月"));
  shown.parts[1].rate = plan::BenchmarkRate{85, plan::Reprice::Anniversary};
  SetPlan(shown);
  EXPECT_EQ(Part(1).model->currentIndex(), 3);
  EXPECT_EQ(Part(1).factor->text(), QStringLiteral("0.85"));
  EXPECT_TRUE(Part(1).benchmark_anniversary->isChecked());
  shown.accrual = plan::Accrual::Monthly;
  SetPlan(shown);
  EXPECT_EQ(accrual->currentText(), QStringLiteral("按月计息"));
}

TEST_F(PlannerEditingTest, ABadBenchmarkFactorIsRefusedAtItsField) {
  plan::Plan start = CombinedPlan();
  start.events.clear();
  start.parts[1].rate = plan::BenchmarkRate{110, plan::Reprice::January};
  SetPlan(start);
  DecimalField* factor = Part(1).factor;
  QLabel* message = Message(PartEditorAt(1), "RateMessage");
  struct Case {
    const char* name;
    const char* typed;
    const char* text;  // the start of the message; null: taken
    std::int64_t factor_e2;
  };
  const Case cases[] = {
      {"three_decimals", "0.855", "倍数须为数字，最多两位小数", 110},
      {"a_comma", "0,85", "倍数须为数字，最多两位小数", 110},
      {"negative", "-0.85", "倍数须为数字，最多两位小数", 110},
      {"over_3", "3.01", "倍数须为 0.01 至 3.00 倍", 110},
      {"zero", "0", "倍数须为 0.01 至 3.00 倍", 110},
      {"taken", "1.1", nullptr, 110},
      {"lowest", "0.01", nullptr, 1},
      {"highest", "3", nullptr, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(factor, QString::fromUtf8(c.typed));
    EXPECT_EQ(factor->text(), QString::fromUtf8(c.typed));  // never rewritten
    EXPECT_EQ(std::get<plan::BenchmarkRate>(Plan().parts[1].rate).factor_e2, c.factor_e2);
    if (c.text == nullptr) {
      EXPECT_EQ(Shown(message), QString());
      EXPECT_TRUE(Outcome().Ok());
      continue;
    }
    EXPECT_TRUE(Shown(message).startsWith(QString::fromUtf8(c.text)))
        << Shown(message).toStdString();
    EXPECT_TRUE(factor->accessibleDescription().startsWith(QString::fromUtf8(c.text)));
    EXPECT_TRUE(window_->Results()->IsStale());
  }
  // Five years or less is no loan the benchmark model priced: said at the factor.
  Part(1).years->setValue(5);
  EXPECT_TRUE(Shown(message).startsWith(QStringLiteral("基准利率 × 倍数只用于期限超过 5 年")))
      << Shown(message).toStdString();
  EXPECT_TRUE(factor->accessibleDescription().startsWith(Shown(message)));
}

TEST_F(PlannerEditingTest, AFieldWithAnErrorIsDescribedByItsMessage) {
  QLineEdit* amount = Part(0).amount->Edit();
  EXPECT_EQ(amount->accessibleName(), QStringLiteral("金额"));
  Type(amount, QStringLiteral("0"));
  EXPECT_TRUE(amount->accessibleDescription().startsWith(QStringLiteral("金额须大于 0")));
  Type(amount, QStringLiteral("60"));
  EXPECT_EQ(amount->accessibleDescription(), QString());
}

TEST_F(PlannerEditingTest, UndoAndRedoWalkThroughEveryEditTypingCountsOnce) {
  const plan::Plan original = Plan();
  Type(Part(0).amount->Edit(), QStringLiteral("123"));  // three key presses, one step
  Controls().name->setFocus();                          // leaving the field ends the step
  Type(Controls().name, QStringLiteral("ab"));
  Part(0).principal->click();
  EXPECT_EQ(window_->Current().UndoStack()->count(), 3);

  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan().parts[0].method, plan::Method::Installment);
  EXPECT_TRUE(Part(0).installment->isChecked());
  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan().name, "");
  EXPECT_EQ(Controls().name->text(), QString());
  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan(), original);
  EXPECT_EQ(Part(0).amount->Edit()->text(), QStringLiteral("60"));
  EXPECT_FALSE(window_->Current().IsDirty());

  window_->RedoAction()->trigger();
  window_->RedoAction()->trigger();
  EXPECT_EQ(Plan().parts[0].amount, 123'000'000);
  EXPECT_EQ(Plan().name, "ab");
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_EQ(window_->Results()->Result()->parts[0].amount, 123'000'000);

  // The shortcuts are the usual ones.
  EXPECT_EQ(window_->UndoAction()->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_TRUE(
      window_->RedoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

TEST_F(PlannerEditingTest, ThePaymentNowFollowsTodayAndTheTableKeepsItsPlace) {
  SetPlan(CombinedPlan());
  today_ = QDate(2026, 2, 1);
  Find<ScheduleView>("PlanRows")->resize(600, 300);
  Find<ScheduleView>("PlanRows")->ScrollToRow(100, ScheduleView::PositionAtTop);
  const int top = Find<ScheduleView>("PlanRows")->TopRow();
  ASSERT_GT(top, 0);
  Type(Part(0).amount->Edit(), QStringLiteral("61"));  // any edit recalculates
  EXPECT_EQ(Find<ScheduleView>("PlanRows")->TopRow(), top);
  // The next due date on or after today, and its combined payment.
  EXPECT_EQ(Find<QLabel>("CurrentPaymentLabel")->text(),
            QStringLiteral("当前月供（2026-02-15）："));
  const plan::PlanRow& row = Outcome().result->rows[22];
  ASSERT_EQ(row.date, Day("2026-02-15"));
  EXPECT_EQ(Find<QLineEdit>("CurrentPayment")->text(), GroupedFenText(row.payment));
}

}  // namespace
}  // namespace gjj::ui_test

namespace gjj::ui_test {
namespace {

TEST_F(PlannerEditingTest, TypedDatesAndWholeNumbersAreTakenAsTypedOrRefusedWithTheirReason) {
  SetPlan(CombinedPlan());
  PlanEditor& editor = *window_->Editor();
  struct Case {
    const char* name;
    std::function<QLineEdit*()> field;
    const char* typed;
    const char* refused;  // the start of the message, or null when taken
    std::function<bool(const plan::Plan&)> taken;
    std::function<QLabel*()> message;
    const char* repair;  // a good text again
  };
  const auto start = [&] { return Controls().start->Edit(); };
  const auto start_message = [&] { return Message(&editor, "StartMessage"); };
  const auto spread = [&]() -> QLineEdit* { return Part(1).spread; };
  const auto rate_message = [&] { return Message(PartEditorAt(1), "RateMessage"); };
  const auto years = [&]() -> QLineEdit* { return Part(0).years; };
  const auto term_message = [&] { return Message(PartEditorAt(0), "TermMessage"); };
  const auto start_is = [](const char* day) {
    return [day](const plan::Plan& p) { return p.start == Day(day); };
  };
  const auto spread_is = [](std::int64_t e4) {
    return [e4](const plan::Plan& p) {
      return std::get<plan::LprRate>(p.parts[1].rate).spread_e4 == e4;
    };
  };
  const Case cases[] = {
      {"date_of_another_year", start, "2023-05-20", nullptr, start_is("2023-05-20"), start_message,
       "2024-03-15"},
      {"leap_day", start, "2024-02-29", nullptr, start_is("2024-02-29"), start_message,
       "2024-03-15"},
      {"no_such_day", start, "2023-02-29", "2023-02-29 这一天不存在", nullptr, start_message,
       "2024-03-15"},
      {"year_before_1990", start, "1989-12-31", "日期须在 1990-01-01 至 2100-12-31 之间", nullptr,
       start_message, "2024-03-15"},
      {"year_after_2100", start, "2101-01-01", "日期须在 1990-01-01 至 2100-12-31 之间", nullptr,
       start_message, "2024-03-15"},
      {"not_a_date", start, "2024-3", "日期须写作 YYYY-MM-DD", nullptr, start_message,
       "2024-03-15"},
      {"spread_in_range", spread, "-45", nullptr, spread_is(-4500), rate_message, "-30"},
      // Hundredths of a basis point, read from the text: 9.99 has no exact double.
      {"spread_with_decimals", spread, "9.99", nullptr, spread_is(999), rate_message, "-30"},
      {"spread_with_half_a_bp", spread, "-63.5", nullptr, spread_is(-6350), rate_message, "-30"},
      {"spread_with_three_decimals", spread, "9.999", "加点须为数字，最多两位小数", nullptr,
       rate_message, "-30"},
      {"spread_not_a_number", spread, "1e2", "加点须为数字，最多两位小数", nullptr, rate_message,
       "-30"},
      {"spread_over_1000", spread, "1001", "加点须为 -1000 至 1000 基点", nullptr, rate_message,
       "-30"},
      {"spread_under_-1000", spread, "-1001", "加点须为 -1000 至 1000 基点", nullptr, rate_message,
       "-30"},
      {"spread_99999", spread, "99999", "加点须为 -1000 至 1000 基点", nullptr, rate_message,
       "-30"},
      {"years_in_range", years, "20", nullptr,
       [](const plan::Plan& p) { return p.parts[0].months == 240; }, term_message, "30"},
      {"years_over_9999", years, "10000", "年数须为 0 至 9999 年", nullptr, term_message, "30"},
  };
  PlanResultsView& results = *window_->Results();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plan::Plan before = Plan();
    Type(c.field(), QString::fromUtf8(c.typed));
    EXPECT_EQ(c.field()->text(), QString::fromUtf8(c.typed));  // never rewritten
    if (c.refused == nullptr) {
      EXPECT_TRUE(c.taken(Plan()));
      EXPECT_EQ(Shown(c.message()), QString());
      EXPECT_FALSE(editor.HasInputErrors());
    } else {
      EXPECT_EQ(Plan(), before);
      EXPECT_TRUE(Shown(c.message()).startsWith(QString::fromUtf8(c.refused)))
          << Shown(c.message()).toStdString();
      EXPECT_TRUE(results.IsStale());
    }
    Type(c.field(), QString::fromUtf8(c.repair));
    EXPECT_EQ(Shown(c.message()), QString());
    EXPECT_FALSE(results.IsStale());
  }
}

TEST_F(PlannerEditingTest, SwitchingTheUnitChecksTheTypedAmountAgain) {
  MoneyField& amount = *Part(0).amount;
  QLabel* message = Message(PartEditorAt(0), "AmountMessage");
  Choose(amount.Unit(), 1);
  Type(amount.Edit(), QStringLiteral("1.123"));  // three decimals: no amount in 元
  EXPECT_TRUE(Shown(message).startsWith(QStringLiteral("金额须为数字，以元为单位")));
  EXPECT_TRUE(window_->Results()->IsStale());

  Choose(amount.Unit(), 0);  // in 万元 the same text is an amount
  EXPECT_EQ(amount.Edit()->text(), QStringLiteral("1.123"));
  EXPECT_EQ(Shown(message), QString());
  EXPECT_FALSE(window_->Results()->IsStale());
  EXPECT_EQ(Plan().parts[0].amount, 1'123'000);

  Type(amount.Edit(), QStringLiteral("1.1234567"));  // seven decimals: none in either unit
  EXPECT_TRUE(Shown(message).startsWith(QStringLiteral("金额须为数字，以万元为单位")));
  Choose(amount.Unit(), 1);
  EXPECT_TRUE(Shown(message).startsWith(QStringLiteral("金额须为数字，以元为单位")));
  EXPECT_TRUE(window_->Results()->IsStale());
}

// A unit switch ends the run of typing before it and starts none: undo steps back through the
// amount typed after it, the amount the switch made of the text, and the value before, each once.
TEST_F(PlannerEditingTest, AUnitSwitchEndsTheTypingRun) {
  MoneyField& amount = *Part(0).amount;
  QUndoStack& stack = *window_->Current().UndoStack();
  ASSERT_EQ(Plan().parts[0].amount, 60'000'000);
  Choose(amount.Unit(), 1);
  Type(amount.Edit(), QStringLiteral("1.123"));  // no amount in 元: the plan keeps 60 万元
  Choose(amount.Unit(), 0);                      // 1.123 万元
  ASSERT_EQ(Plan().parts[0].amount, 1'123'000);
  Type(amount.Edit(), QStringLiteral("50"));  // the focus never left the field
  ASSERT_EQ(Plan().parts[0].amount, 50'000'000);

  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan().parts[0].amount, 1'123'000);
  EXPECT_EQ(amount.Edit()->text(), QStringLiteral("1.123"));
  window_->UndoAction()->trigger();
  EXPECT_EQ(Plan().parts[0].amount, 60'000'000);
  EXPECT_EQ(amount.Edit()->text(), QStringLiteral("60"));
  // The typing in 元 that came back to 60 万元 left no step that does nothing.
  EXPECT_FALSE(stack.canUndo());
  EXPECT_FALSE(window_->Current().IsDirty());
  window_->RedoAction()->trigger();
  window_->RedoAction()->trigger();
  EXPECT_EQ(Plan().parts[0].amount, 50'000'000);
}

TEST_F(PlannerEditingTest, PartsAreAddedAndRemovedInPlaceKeepingTheirEditorsAndTabOrder) {
  SetPlan(CombinedPlan());
  Activate();
  PlanEditor& editor = *window_->Editor();
  PartEditor* first = PartEditorAt(0);
  PartEditor* second = PartEditorAt(1);
  Type(PartControls(second).amount->Edit(), QStringLiteral("a14"));  // typed, not taken: it stays

  editor.AddPart();
  QCoreApplication::processEvents();
  ASSERT_EQ(editor.Parts().size(), 3u);
  EXPECT_EQ(PartEditorAt(0), first);
  EXPECT_EQ(PartEditorAt(1), second);
  EXPECT_EQ(PartControls(second).amount->Edit()->text(), QStringLiteral("a14"));
  EXPECT_TRUE(editor.HasInputErrors());
  EXPECT_EQ(QApplication::focusWidget(), Part(2).kind);  // the new part takes the focus

  PartControls(first).duplicate->click();  // a copy after the first part: the others move down
  QCoreApplication::processEvents();
  ASSERT_EQ(editor.Parts().size(), 4u);
  EXPECT_EQ(PartEditorAt(0), first);
  EXPECT_EQ(PartEditorAt(2), second);
  EXPECT_EQ(second->Index(), 2);
  EXPECT_EQ(PartControls(second).remove->accessibleName(), QStringLiteral("删除贷款3"));
  EXPECT_TRUE(second->title().startsWith(QStringLiteral("贷款3")));
  // Tab runs through the parts top to bottom, the new one in its place.
  for (int k = 0; k + 1 < 4; ++k) {
    SCOPED_TRACE(k);
    Part(k).rate_now->setFocus();
    SendKey(Part(k).rate_now, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Part(k + 1).kind);
  }
  QWidget* after_last = Part(3).rate_now->nextInFocusChain();
  while (after_last->focusPolicy() == Qt::NoFocus || !after_last->isVisible())
    after_last = after_last->nextInFocusChain();
  EXPECT_EQ(after_last, Controls().add_part);

  window_->UndoAction()->trigger();  // the copy goes again
  window_->UndoAction()->trigger();  // and the added part
  QCoreApplication::processEvents();
  ASSERT_EQ(editor.Parts().size(), 2u);
  EXPECT_EQ(PartEditorAt(1), second);
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(PartControls(second).amount->Edit()->text(), QStringLiteral("a14"));

  Type(PartControls(second).amount->Edit(), QStringLiteral("140"));
  PartControls(first).remove->click();  // the first part goes: the second moves up
  QCoreApplication::processEvents();
  ASSERT_EQ(editor.Parts().size(), 1u);
  EXPECT_EQ(PartEditorAt(0), second);
  EXPECT_EQ(second->objectName(), QStringLiteral("Part0"));
  EXPECT_EQ(Plan().parts[0].kind, plan::PartKind::Commercial);
}

TEST_F(PlannerEditingTest, TheWheelChangesOnlyTheFieldWithTheFocusAndElseScrolls) {
  SetManyParts(6);
  Activate();
  QScrollBar* bar = EditorArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const int steps = window_->Current().UndoStack()->count();
  struct Case {
    const char* name;
    std::function<QWidget*()> field;
  };
  const Case cases[] = {
      {"term", [&]() -> QWidget* { return Part(1).years; }},
      {"kind", [&]() -> QWidget* { return Part(1).kind; }},
      {"model", [&]() -> QWidget* { return Part(2).model; }},
      {"spread", [&]() -> QWidget* { return Part(2).spread; }},
      {"unit", [&]() -> QWidget* { return Part(1).amount->Unit(); }},
  };
  Controls().name->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar->setValue(0);
    EXPECT_EQ(c.field()->focusPolicy(), Qt::StrongFocus);  // the wheel gives no focus
    TurnWheel(c.field(), -1);
    EXPECT_GT(bar->value(), 0);  // the editor scrolled instead
    EXPECT_FALSE(c.field()->hasFocus());
  }
  EXPECT_EQ(window_->Current().UndoStack()->count(), steps);

  // With the focus, the wheel is the field's.
  Part(1).years->setFocus();
  EXPECT_TRUE(TurnWheel(Part(1).years, 1));
  EXPECT_EQ(Plan().parts[1].months, 312);
  Part(1).kind->setFocus();
  TurnWheel(Part(1).kind, 1);
  EXPECT_EQ(Plan().parts[1].kind, plan::PartKind::Provident);
}

TEST_F(PlannerEditingTest, WhatTakesTheFocusScrollsIntoView) {
  SetManyParts(6);
  Activate();
  QScrollBar* bar = EditorArea()->verticalScrollBar();
  Part(0).kind->setFocus();
  QCoreApplication::processEvents();
  bar->setValue(0);
  ASSERT_FALSE(InView(Part(5).kind));

  window_->Editor()->AddPart();  // as by Ctrl+N
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), Part(6).kind);
  EXPECT_TRUE(InView(Part(6).kind));

  Part(0).amount->Edit()->setFocus();  // back up, by a click or a shortcut
  QCoreApplication::processEvents();
  EXPECT_TRUE(InView(Part(0).amount->Edit()));
}

TEST_F(PlannerEditingTest, PartsKeepTheirFullHeightAndTheRateNowLineItsWholeText) {
  SetManyParts(100);  // laid out in a scroll area far taller than the window
  Activate();
  const auto check = [this](const char* when) {
    SCOPED_TRACE(when);
    for (int k = 0; k < static_cast<int>(window_->Editor()->Parts().size()); ++k) {
      SCOPED_TRACE(k);
      EXPECT_GE(PartEditorAt(k)->height(), PartEditorAt(k)->sizeHint().height());
      const QLabel& rate = *Part(k).rate_now;
      EXPECT_GE(rate.width(), rate.fontMetrics().horizontalAdvance(rate.text()));
    }
  };
  QCoreApplication::processEvents();
  check("loaded");
  window_->Editor()->AddPart();
  QCoreApplication::processEvents();
  check("added");
  Part(3).amount->Edit()->setFocus();
  Type(Part(3).amount->Edit(), QStringLiteral("0"));  // the plan has an error: no rate now
  QCoreApplication::processEvents();
  ASSERT_TRUE(Part(0).rate_now->text().contains(QStringLiteral("—")));
  check("invalid");
  window_->UndoAction()->trigger();
  window_->UndoAction()->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(window_->Editor()->Parts().size(), 100u);
  check("undone");
}

}  // namespace
}  // namespace gjj::ui_test

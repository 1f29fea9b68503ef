// The planner window under test: the build tree's rate table, a fixed "today", its settings in a
// temporary folder, and every dialog answered by the test (an unexpected one fails it).
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <deque>
#include <memory>
#include <string>

#include "EditorFields.h"
#include "EventDialog.h"
#include "MoneyField.h"
#include "PartEditor.h"
#include "PlanDocument.h"
#include "PlanEditor.h"
#include "PlanFigures.h"
#include "PlannerClock.h"
#include "PlannerDialogs.h"
#include "PlannerRates.h"
#include "PlannerWindow.h"
#include "gjj/plan/PlanText.h"
#include "ui_test_support.h"

namespace gjj::ui_test {

inline plan::Date Day(const char* text) {
  return *plan::ParseDate(text);
}

// The control of that object name under `parent`; a failure when there is none.
template <class T = QWidget>
T* Find(const QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << "no " << name;
  return found;
}

// The window's own fields of a plan, found by their names.
struct PlanControls {
  explicit PlanControls(const QObject* editor)
      : name(Find<QLineEdit>(editor, "PlanName")),
        start(Find<DateField>(editor, "Start")),
        first_due_set(Find<QCheckBox>(editor, "FirstDueSet")),
        first_due(Find<DateField>(editor, "FirstDue")),
        add_part(Find<QPushButton>(editor, "AddPart")),
        plan_message(Find<QLabel>(editor, "PlanMessage")) {}
  QLineEdit* name;
  DateField* start;
  QCheckBox* first_due_set;
  DateField* first_due;
  QPushButton* add_part;
  QLabel* plan_message;
};

// One part editor's controls, found by their names under it.
struct PartControls {
  explicit PartControls(const QObject* part)
      : kind(Find<QComboBox>(part, "Kind")),
        amount(Find<MoneyField>(part, "Amount")),
        years(Find<WholeNumberField>(part, "Years")),
        months(Find<WholeNumberField>(part, "Months")),
        installment(Find<QRadioButton>(part, "Installment")),
        principal(Find<QRadioButton>(part, "Principal")),
        model(Find<QComboBox>(part, "Model")),
        fixed_rate(Find<QLineEdit>(part, "FixedRate")),
        tenor(Find<QComboBox>(part, "Tenor")),
        spread(Find<DecimalField>(part, "Spread")),
        cycle(Find<QComboBox>(part, "Cycle")),
        factor(Find<DecimalField>(part, "Factor")),
        benchmark_january(Find<QRadioButton>(part, "BenchmarkJanuary")),
        benchmark_anniversary(Find<QRadioButton>(part, "BenchmarkAnniversary")),
        reprice_january(Find<QRadioButton>(part, "RepriceJanuary")),
        reprice_anniversary(Find<QRadioButton>(part, "RepriceAnniversary")),
        home(Find<QComboBox>(part, "Home")),
        rate_now(Find<QLabel>(part, "RateNow")),
        duplicate(Find<QToolButton>(part, "Duplicate")),
        remove(Find<QToolButton>(part, "Remove")) {}
  QComboBox* kind;
  MoneyField* amount;
  WholeNumberField* years;
  WholeNumberField* months;
  QRadioButton* installment;
  QRadioButton* principal;
  QComboBox* model;
  QLineEdit* fixed_rate;
  QComboBox* tenor;
  DecimalField* spread;  // hundredths of a basis point
  QComboBox* cycle;
  DecimalField* factor;  // hundredths
  QRadioButton* benchmark_january;
  QRadioButton* benchmark_anniversary;
  QRadioButton* reprice_january;
  QRadioButton* reprice_anniversary;
  QComboBox* home;
  QLabel* rate_now;
  QToolButton* duplicate;
  QToolButton* remove;
};

// The event dialog's controls, found by their names.
struct EventControls {
  explicit EventControls(const QObject* dialog)
      : date(Find<DateField>(dialog, "Date")),
        part(Find<QComboBox>(dialog, "Part")),
        action(Find<QComboBox>(dialog, "Action")),
        amount(Find<MoneyField>(dialog, "Amount")),
        settle(Find<QCheckBox>(dialog, "Settle")),
        shorten(Find<QRadioButton>(dialog, "Shorten")),
        lower(Find<QRadioButton>(dialog, "Lower")),
        rate(Find<QLineEdit>(dialog, "Rate")),
        spread(Find<DecimalField>(dialog, "Spread")),
        convert_tenor(Find<QComboBox>(dialog, "ConvertTenor")),
        convert_reprice(Find<QComboBox>(dialog, "ConvertReprice")),
        convert_cycle(Find<QComboBox>(dialog, "ConvertCycle")),
        convert_spread_set(Find<QCheckBox>(dialog, "ConvertSpreadSet")),
        convert_spread(Find<DecimalField>(dialog, "ConvertSpread")),
        cycle(Find<QComboBox>(dialog, "Cycle")),
        message(Find<QLabel>(dialog, "EventMessage")),
        buttons(Find<QDialogButtonBox>(dialog, "Buttons")) {}
  DateField* date;
  QComboBox* part;
  QComboBox* action;
  MoneyField* amount;
  QCheckBox* settle;
  QRadioButton* shorten;
  QRadioButton* lower;
  QLineEdit* rate;
  DecimalField* spread;  // hundredths of a basis point
  QComboBox* convert_tenor;
  QComboBox* convert_reprice;
  QComboBox* convert_cycle;
  QCheckBox* convert_spread_set;
  DecimalField* convert_spread;
  QComboBox* cycle;
  QLabel* message;
  QDialogButtonBox* buttons;
};

class PlannerFixture : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ASSERT_TRUE(settings_dir_.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
    PlannerDialogs dialogs;
    dialogs.open_path = [this](QWidget*, const QString& suggested) {
      suggested_.push_back(suggested);
      return Next(open_paths_, "open");
    };
    dialogs.save_path = [this](QWidget*, const QString& suggested) {
      suggested_.push_back(suggested);
      return Next(save_paths_, "save");
    };
    dialogs.csv_path = [this](QWidget*, const QString& suggested) {
      suggested_.push_back(suggested);
      return Next(save_paths_, "csv");
    };
    dialogs.message = [this](QWidget*, const QString& text) { messages_.push_back(text); };
    dialogs.budget = [this](QWidget*, const QString&,
                            const QString& note) -> std::optional<std::int64_t> {
      budget_notes_.push_back(note);
      if (budgets_.empty()) {
        ADD_FAILURE() << "unexpected budget dialog";
        return std::nullopt;
      }
      const auto budget = budgets_.front();
      budgets_.pop_front();
      return budget;
    };
    dialogs.ask_save = [this](QWidget*, const QString& name) {
      asked_.push_back(name);
      if (save_choices_.empty()) {
        ADD_FAILURE() << "unexpected question to save " << name.toStdString();
        return SaveChoice::kCancel;
      }
      const SaveChoice choice = save_choices_.front();
      save_choices_.pop_front();
      return choice;
    };
    dialogs.overwrite_changed = [this](QWidget*, const QString& path) {
      overwrite_asked_.push_back(path);
      if (overwrite_answers_.empty()) {
        ADD_FAILURE() << "unexpected question to overwrite " << path.toStdString();
        return false;
      }
      const bool answer = overwrite_answers_.front();
      overwrite_answers_.pop_front();
      return answer;
    };
    SetPlannerDialogs(std::move(dialogs));
    SetPlannerClock([this] { return today_; });
    SetEventAsker([this](QWidget*, const plan::Plan&, const plan::Event& initial, const QString&,
                         std::optional<int>) -> std::optional<plan::Event> {
      asked_events_.push_back(initial);
      if (event_answers_.empty()) {
        ADD_FAILURE() << "unexpected event dialog";
        return std::nullopt;
      }
      auto answer = event_answers_.front();
      event_answers_.pop_front();
      return answer;
    });
    rates_ = std::make_unique<PlannerRates>(Layers());
    if (!broken_rates_expected_) {
      ASSERT_TRUE(rates_->Problem().isEmpty()) << rates_->Problem().toStdString();
    }
    window_ = new PlannerWindow(rates_.get());
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    // Nothing left to ask about: the window goes without a question.
    for (int i = 0; i < window_->ScenarioCount(); ++i) window_->Document(i).UndoStack()->setClean();
    delete window_;
    EXPECT_TRUE(save_choices_.empty()) << "a question to save was expected";
    EXPECT_TRUE(event_answers_.empty()) << "an event dialog was expected";
    EXPECT_TRUE(budgets_.empty()) << "a budget dialog was expected";
    EXPECT_TRUE(overwrite_answers_.empty()) << "a question to overwrite was expected";
    SetPlannerDialogs({});
    SetPlannerClock({});
    SetEventAsker({});
    RecordingTest::TearDown();
  }

  // Set before SetUp by a test that opens the window with a layer it must leave out.
  bool broken_rates_expected_ = false;

  // The build tree's table as the shipped one.
  virtual std::vector<DataLayer> Layers() {
    return {{GJJ_TEST_RATES_PATH, false, LayerKind::kShipped}};
  }

  QString Next(std::deque<QString>& answers, const char* what) {
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected " << what << " dialog";
      return {};
    }
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }

  // Replaces the current scenario's plan by `plan`, as one edit.
  void SetPlan(const plan::Plan& plan) {
    window_->Current().Edit(QStringLiteral("test"), {}, [&](plan::Plan& p) { p = plan; });
    QCoreApplication::processEvents();  // new part editors show on the event loop
  }
  const plan::Plan& Plan() const { return window_->Current().Plan(); }
  // The window's control of that object name; a failure when there is none.
  template <class T = QWidget>
  T* Find(const char* name) const {
    return ui_test::Find<T>(window_, name);
  }
  template <class T = QWidget>
  static T* Find(const QObject* parent, const char* name) {
    return ui_test::Find<T>(parent, name);
  }
  // The plan's own fields and the `k`th part's, as the window shows them now.
  PlanControls Controls() const { return PlanControls(window_->Editor()); }
  PartEditor* PartEditorAt(int k) const {
    return window_->Editor()->Parts().at(static_cast<std::size_t>(k));
  }
  PartControls Part(int k) const { return PartControls(PartEditorAt(k)); }
  const PlanOutcome& Outcome() const { return window_->Outcome(window_->CurrentScenario()); }

  QString WriteFile(const QString& name, const std::string& text) {
    const QString path = files_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }

  QTemporaryDir settings_dir_;
  QTemporaryDir files_;
  QDate today_{2024, 3, 20};
  std::unique_ptr<PlannerRates> rates_;
  PlannerWindow* window_ = nullptr;
  std::deque<QString> open_paths_, save_paths_;
  std::deque<SaveChoice> save_choices_;
  std::deque<bool> overwrite_answers_;
  std::vector<QString> overwrite_asked_;
  std::deque<std::optional<plan::Event>> event_answers_;
  std::deque<std::optional<std::int64_t>> budgets_;  // fen
  std::vector<QString> budget_notes_;                // what each budget question said
  std::vector<plan::Event> asked_events_;
  std::vector<QString> messages_, asked_;
  std::vector<QString> suggested_;  // where each file dialog was asked to start
};

// A combined loan: a provident part at the first-home rate and a commercial part at the 5-year
// LPR less 30 bp, repriced each 1 January, with two prepayments and a spread change.
inline plan::Plan CombinedPlan() {
  plan::Plan p;
  p.name = "我的房贷";
  p.start = Day("2024-03-15");
  p.first_due = Day("2024-04-15");
  p.parts = {
      {plan::PartKind::Provident, 60'000'000, 360, plan::Method::Installment,
       plan::ProvidentRate{plan::Home::First}},
      {plan::PartKind::Commercial, 140'000'000, 300, plan::Method::Installment,
       plan::LprRate{plan::LprTenor::FiveYear, -30 * plan::kSpreadE4PerBp, plan::Reprice::January}},
  };
  p.events = {
      {Day("2025-06-01"), 1, plan::Prepay{20'000'000, plan::Strategy::Shorten}},
      {Day("2027-01-10"), 1, plan::Prepay{10'000'000, plan::Strategy::Lower}},
      {Day("2024-10-25"), 1, plan::SpreadChange{-60 * plan::kSpreadE4PerBp}},
  };
  return p;
}

}  // namespace gjj::ui_test

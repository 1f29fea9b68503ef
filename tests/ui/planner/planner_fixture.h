// The planner window under test: the build tree's rate table, a fixed "today", its settings in a
// temporary folder, and every dialog answered by the test (an unexpected one fails it).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>

#include "EventDialog.h"
#include "PlanDocument.h"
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
    SetPlannerDialogs(std::move(dialogs));
    SetPlannerClock([this] { return today_; });
    SetEventAsker([this](QWidget*, const plan::Plan&, const plan::Event& initial,
                         const QString&) -> std::optional<plan::Event> {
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
    ASSERT_TRUE(rates_->Problem().isEmpty()) << rates_->Problem().toStdString();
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
    SetPlannerDialogs({});
    SetPlannerClock({});
    SetEventAsker({});
    RecordingTest::TearDown();
  }

  // The build tree's table as the shipped one.
  virtual std::vector<plan::RateLayer> Layers() {
    return {{GJJ_TEST_RATES_PATH, false, plan::RateLayerKind::kShipped}};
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
    T* found = window_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name;
    return found;
  }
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
  std::deque<std::optional<plan::Event>> event_answers_;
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
       plan::LprRate{plan::LprTenor::FiveYear, -30, plan::Reprice::January}},
  };
  p.events = {
      {Day("2025-06-01"), 1, plan::Prepay{20'000'000, plan::Strategy::Shorten}},
      {Day("2027-01-10"), 1, plan::Prepay{10'000'000, plan::Strategy::Lower}},
      {Day("2024-10-25"), 1, plan::SpreadChange{-60}},
  };
  return p;
}

}  // namespace gjj::ui_test

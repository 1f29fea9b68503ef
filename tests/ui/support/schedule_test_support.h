// The calculator panel with its schedule dialogs replaced too, and the rows of a short schedule,
// for the tests of copying, exporting, printing and charting the schedule.
#pragma once

#include <QApplication>
#include <QString>
#include <vector>

#include "ScheduleActions.h"
#include "ScheduleExport.h"
#include "panel_fixture.h"

namespace gjj::schedule_test {

class SchedulePanelTest : public ui_test::PanelFixture {
 protected:
  void SetUp() override {
    SetScheduleDialogs({
        [this](QWidget*, const QString& text) { messages_.push_back(text); },
        [this](QWidget*, const QString& suggested) {
          suggested_paths_.push_back(suggested);
          return save_path_;
        },
        [this](QWidget*, const ScheduleReport& report) { printed_.push_back(report); },
    });
    PanelFixture::SetUp();
    QApplication::setActiveWindow(&panel_);  // the panel's shortcuts need an active window
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    SetScheduleDialogs({});
    PanelFixture::TearDown();
  }

  ScheduleActions& Actions() { return *panel_.findChild<ScheduleActions*>(); }

  std::vector<QString> messages_;  // the actions' own messages
  QString save_path_;              // the answer of the save dialog
  std::vector<QString> suggested_paths_;
  std::vector<ScheduleReport> printed_;
};

// Amount 1 (万元), 3 months, 5.15%: the rows and summaries as gjj-cli prints them.
struct ShortSchedule {
  const char* name;
  bool principal;
  const char* method;
  const char* payment_caption;
  const char* summary[4];  // payment, interest, total, decline (null for installments)
  const char* rows[3][5];
};

inline const ShortSchedule kShortSchedules[] = {
    {"EqualInstallment",
     false,
     "等额本息",
     "每期月供",
     {"3361.99", "85.96", "10085.96", nullptr},
     {{"1", "3361.99", "42.92", "3319.07", "6680.93"},
      {"2", "3361.99", "28.67", "3333.31", "3347.62"},
      {"3", "3361.99", "14.37", "3347.62", "0.00"}}},
    {"EqualPrincipal",
     true,
     "等额本金",
     "首月月供",
     {"3376.25", "85.83", "10085.83", "14.31"},
     {{"1", "3376.25", "42.92", "3333.33", "6666.67"},
      {"2", "3361.94", "28.61", "3333.33", "3333.33"},
      {"3", "3347.64", "14.31", "3333.33", "0.00"}}},
};

}  // namespace gjj::schedule_test

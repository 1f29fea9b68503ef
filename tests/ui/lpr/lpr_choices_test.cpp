// The LPR choices: each item a user sees stands for its value, every value shown comes back as
// chosen, and only the user's own choices are reported.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

#include "LprChoices.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj {
namespace {

using RepriceAs = LprChoices::RepriceAs;

constexpr plan::LprTenor kTenors[] = {plan::LprTenor::OneYear, plan::LprTenor::FiveYear};
constexpr plan::Reprice kReprices[] = {plan::Reprice::January, plan::Reprice::Anniversary};

TEST(LprChoices, EveryValueShownComesBackWithTheSpread) {
  for (const RepriceAs as : {RepriceAs::kList, RepriceAs::kButtons}) {
    QWidget parent;
    LprChoices choices(&parent, as, true);
    for (const plan::LprTenor tenor : kTenors)
      for (const plan::Reprice reprice : kReprices)
        for (const int cycle : plan::rules::kCycleMonths) {
          const plan::LprRate rate{tenor, -4550, reprice, cycle};
          choices.Show(rate);
          EXPECT_EQ(choices.Rate(-4550), rate)
              << static_cast<int>(tenor) << " " << static_cast<int>(reprice) << " " << cycle;
        }
  }
}

// What each item says is what it means, in the order every window offers them.
TEST(LprChoices, EachItemSaysWhatItStandsFor) {
  QWidget parent;
  LprChoices list(&parent, RepriceAs::kList, true);
  const std::pair<const char*, plan::LprTenor> tenors[] = {{"5 年期 LPR", plan::LprTenor::FiveYear},
                                                           {"1 年期 LPR", plan::LprTenor::OneYear}};
  ASSERT_EQ(list.TenorBox()->count(), 2);
  for (int i = 0; i < 2; ++i) {
    list.TenorBox()->setCurrentIndex(i);
    EXPECT_EQ(list.TenorBox()->currentText(), QString::fromUtf8(tenors[i].first));
    EXPECT_EQ(list.Tenor(), tenors[i].second);
  }
  const std::pair<const char*, plan::Reprice> days[] = {{"每年 1 月 1 日", plan::Reprice::January},
                                                        {"放款周年日", plan::Reprice::Anniversary}};
  ASSERT_EQ(list.RepriceBox()->count(), 2);
  LprChoices buttons(&parent, RepriceAs::kButtons, true);
  EXPECT_EQ(buttons.RepriceBox(), nullptr);
  for (int i = 0; i < 2; ++i) {
    list.RepriceBox()->setCurrentIndex(i);
    EXPECT_EQ(list.RepriceBox()->currentText(), QString::fromUtf8(days[i].first));
    EXPECT_EQ(list.Reprice(), days[i].second);
    QRadioButton* button = buttons.RepriceButton(days[i].second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(days[i].first));
    button->click();
    EXPECT_EQ(buttons.Reprice(), days[i].second);
  }
  const std::pair<const char*, int> cycles[] = {{"12 个月", 12}, {"6 个月", 6}, {"3 个月", 3}};
  ASSERT_EQ(list.CycleBox()->count(), 3);
  for (int i = 0; i < 3; ++i) {
    list.CycleBox()->setCurrentIndex(i);
    EXPECT_EQ(list.CycleBox()->currentText(), QString::fromUtf8(cycles[i].first));
    EXPECT_EQ(list.CycleMonths(), cycles[i].second);
  }
}

// Buttons not yet checked read as the first day; without a cycle list a loan keeps the usual
// cycle whatever it was shown with.
TEST(LprChoices, UncheckedButtonsAndAMissingCycleList) {
  QWidget parent;
  LprChoices buttons(&parent, RepriceAs::kButtons, true);
  EXPECT_EQ(buttons.Reprice(), plan::Reprice::January);
  LprChoices no_cycle(&parent, RepriceAs::kList, false);
  EXPECT_EQ(no_cycle.CycleBox(), nullptr);
  no_cycle.Show({plan::LprTenor::OneYear, 0, plan::Reprice::Anniversary, 3});
  EXPECT_EQ(no_cycle.Rate(100),
            (plan::LprRate{plan::LprTenor::OneYear, 100, plan::Reprice::Anniversary,
                           plan::kDefaultCycleMonths}));
}

TEST(LprChoices, OnlyTheUsersChoicesAreReported) {
  QWidget parent;
  LprChoices choices(&parent, RepriceAs::kButtons, true);
  int reported = 0;
  QObject::connect(&choices, &LprChoices::chosen, [&] { ++reported; });
  choices.Show({plan::LprTenor::OneYear, 0, plan::Reprice::Anniversary, 6});
  EXPECT_EQ(reported, 0);
  emit choices.TenorBox()->activated(0);
  EXPECT_EQ(reported, 1);
  choices.RepriceButton(plan::Reprice::January)->click();
  EXPECT_EQ(reported, 2);
  emit choices.CycleBox()->activated(2);
  EXPECT_EQ(reported, 3);
}

}  // namespace
}  // namespace gjj

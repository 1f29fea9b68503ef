// The part editor, the event dialog's conversion and 能贷多少 offer the same LPRs, repricing days
// and cycles, in the same order, each item standing for the same value.
#include <QComboBox>
#include <QRadioButton>
#include <QVariant>
#include <utility>
#include <vector>

#include "AffordDialog.h"
#include "EventDialog.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

using Items = std::vector<std::pair<QString, QVariant>>;

Items ItemsOf(const QComboBox* box) {
  Items items;
  for (int i = 0; i < box->count(); ++i) items.emplace_back(box->itemText(i), box->itemData(i));
  return items;
}

QStringList TextsOf(const Items& items) {
  QStringList texts;
  for (const auto& item : items) texts << item.first;
  return texts;
}

using PlannerLprChoicesTest = PlannerFixture;

TEST_F(PlannerLprChoicesTest, TheThreeWindowsOfferTheSameChoices) {
  SetPlan(CombinedPlan());
  const PartControls part = Part(1);
  EventDialog dialog(Plan(), plan::Event{Day("2025-01-01"), 0, plan::Convert{}},
                     QStringLiteral("添加事件"));
  const EventControls event(&dialog);
  AffordDialog afford([] { return AffordRates{}; }, {}, QDate(2024, 6, 1));

  const Items tenors = ItemsOf(part.tenor);
  ASSERT_EQ(tenors.size(), 2u);
  EXPECT_EQ(ItemsOf(event.convert_tenor), tenors);
  EXPECT_EQ(ItemsOf(Find<QComboBox>(&afford, "Lpr")), tenors);

  // The part editor asks the day by buttons, the others by lists.
  const Items days = ItemsOf(event.convert_reprice);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(ItemsOf(Find<QComboBox>(&afford, "Reprice")), days);
  EXPECT_EQ((QStringList{part.reprice_january->text(), part.reprice_anniversary->text()}),
            TextsOf(days));

  // 能贷多少's loans keep the usual cycle; a conversion and a cycle change offer the part's.
  const Items cycles = ItemsOf(part.cycle);
  ASSERT_EQ(cycles.size(), 3u);
  EXPECT_EQ(ItemsOf(event.convert_cycle), cycles);
  EXPECT_EQ(ItemsOf(event.cycle), cycles);
  for (const QComboBox* box : afford.findChildren<QComboBox*>()) EXPECT_NE(ItemsOf(box), cycles);
}

}  // namespace
}  // namespace gjj::ui_test

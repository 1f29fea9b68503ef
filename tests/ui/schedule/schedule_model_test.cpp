// The checkpointed rows and the table model must give exactly the rows of a straight run.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "FloatErrors.h"
#include "Schedule.h"
#include "ScheduleModel.h"
#include "ScheduleRows.h"
#include "UTUtils.h"

namespace gjj {
namespace {

constexpr std::int32_t K = ScheduleRows::kCheckpointEvery;

std::vector<ScheduleRow> StraightRun(const ScheduleCursor& start) {
  ScheduleCursor cursor = start;
  std::vector<ScheduleRow> rows;
  rows.reserve(static_cast<std::size_t>(cursor.Term()));
  while (!cursor.Done()) rows.push_back(cursor.Next());
  return rows;
}

// Bit for bit: the text of a cell must not depend on where the row was recomputed from.
void ExpectSameRow(const ScheduleRow& actual, const ScheduleRow& expected) {
  EXPECT_EQ(actual.period, expected.period);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.payment),
            std::bit_cast<std::uint64_t>(expected.payment));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.interest),
            std::bit_cast<std::uint64_t>(expected.interest));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.principal),
            std::bit_cast<std::uint64_t>(expected.principal));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.remaining),
            std::bit_cast<std::uint64_t>(expected.remaining));
}

struct LongCase {
  const char* name;
  RepaymentMethod method;
  std::int32_t term;
  double amount;
  double rate;
  friend void PrintTo(const LongCase& c, std::ostream* out) { *out << c.name; }
};

class ScheduleRowsTest : public testing::TestWithParam<LongCase> {};

TEST_P(ScheduleRowsTest, EveryRowAndTheSummaryMatchAStraightRun) {
  const LongCase& c = GetParam();
  const ScheduleCursor start(c.method, c.term, c.amount, c.rate);
  const std::vector<ScheduleRow> expected = StraightRun(start);

  ScheduleRows rows(start);
  // Uneven slices, as the panel's progress loop cuts the pass.
  while (!rows.Advance(K + 1234)) {
  }
  ASSERT_EQ(rows.Count(), c.term);

  // Start, both sides of checkpoints, the middle and the end, in an order that defeats the cache.
  const std::int32_t n = c.term;
  std::vector<std::int32_t> probes = {0,     1,         K - 1,     K,         K + 1,
                                      n / 2, n / 2 + 1, n - K - 1, n - K,     n - 2,
                                      n - 1, 0,         n - 1,     2 * K - 1, 2 * K};
  std::mt19937 random(42);
  for (int i = 0; i < 200; ++i) {
    probes.push_back(static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n)));
  }
  for (std::int32_t index : probes) {
    if (index < 0 || index >= n) continue;  // short schedules lack some probes
    SCOPED_TRACE(index);
    ExpectSameRow(rows.Row(index), expected[static_cast<std::size_t>(index)]);
  }

  ScheduleCursor straight = start;
  while (!straight.Done()) straight.Next();
  const ScheduleSummary want = straight.Summary();
  const ScheduleSummary got = rows.Summary();
  EXPECT_EQ(got.payment, want.payment);
  EXPECT_EQ(got.total_interest, want.total_interest);
  EXPECT_EQ(got.total_repayment, want.total_repayment);
  EXPECT_EQ(got.decline, want.decline);
}

INSTANTIATE_TEST_SUITE_P(
    LongSchedules, ScheduleRowsTest,
    testing::Values(
        LongCase{"principal_3M", RepaymentMethod::kEqualPrincipal, 3'000'001, 100, 5.15},
        LongCase{"installment_1M", RepaymentMethod::kEqualInstallment, 1'000'003, 250.37, 0.01},
        LongCase{"one_block_exactly", RepaymentMethod::kEqualPrincipal, 2 * K, 1.2, 4.9}),
    [](const testing::TestParamInfo<LongCase>& info) { return info.param.name; });

TEST(ScheduleRowsErrorTest, ErrorInThePassKeepsTheRowsBeforeIt) {
  // 1e308 yuan at 150% a month: the interest total leaves the double range in period 2.
  const ScheduleCursor start(RepaymentMethod::kEqualPrincipal, 10, 1e304, 1800);
  ScheduleRows rows(start);
  EXPECT_THROW(rows.Advance(100), EOverflow);
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_FALSE(rows.Complete());
  ScheduleCursor straight = start;
  ExpectSameRow(rows.Row(0), straight.Next());
  EXPECT_THROW(rows.Row(1), std::out_of_range);
}

TEST(ScheduleModelTest, CellsAreTheMoneyTextOfTheRows) {
  const ScheduleCursor start(RepaymentMethod::kEqualInstallment, 240, 100, 5.15);
  const std::vector<ScheduleRow> expected = StraightRun(start);
  auto rows = std::make_unique<ScheduleRows>(start);
  rows->Advance(240);

  ScheduleModel model;
  EXPECT_EQ(model.rowCount(), 0);
  model.SetRows(std::move(rows));
  ASSERT_EQ(model.rowCount(), 240);
  ASSERT_EQ(model.columnCount(), 5);

  for (int row : {0, 119, 239}) {
    SCOPED_TRACE(row);
    const ScheduleRow& want = expected[static_cast<std::size_t>(row)];
    auto cell = [&](int column) {
      return model.data(model.index(row, column)).toString().toStdString();
    };
    EXPECT_EQ(cell(0), std::to_string(row + 1));
    EXPECT_EQ(cell(1), TUtils::MoneyText(want.payment));
    EXPECT_EQ(cell(2), TUtils::MoneyText(want.interest));
    EXPECT_EQ(cell(3), TUtils::MoneyText(want.principal));
    EXPECT_EQ(cell(4), TUtils::MoneyText(want.remaining));
  }
  // The published first and last rows of this loan.
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("4291.67"));
  EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("997608.97"));
  EXPECT_EQ(model.data(model.index(239, 4)).toString(), QStringLiteral("0.00"));
  EXPECT_FALSE(model.data(model.index(240, 0)).isValid());
  EXPECT_FALSE(model.flags(model.index(3, 1)) & Qt::ItemIsEditable);

  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(ScheduleModelTest, ColumnsHaveTheirCaptionsAndAlignments) {
  ScheduleModel model;
  const char* captions[] = {"期次", "偿还本息", "偿还利息", "偿还本金", "剩余本金"};
  for (int column = 0; column < 5; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(),
              QString::fromUtf8(captions[column]));
    const int horizontal = model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                           Qt::AlignHorizontal_Mask;
    EXPECT_EQ(horizontal, column == 0 ? Qt::AlignLeft : Qt::AlignRight);
  }
  EXPECT_EQ(kScheduleColumns[0].width, 60);
  for (int column = 1; column < 5; ++column) EXPECT_EQ(kScheduleColumns[column].width, 100);
}

}  // namespace
}  // namespace gjj

#include "Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "NumberText.h"

namespace gjj {
namespace {

constexpr auto kInstallment = RepaymentMethod::kEqualInstallment;
constexpr auto kPrincipal = RepaymentMethod::kEqualPrincipal;

std::string Money(double x) {
  return FixedText2(x, '.');
}

// Runs a whole schedule: the failing divisions first, then on_start(), then on_row(row) for
// periods 1..term in order, then returns the summary.
template <class OnStart, class OnRow>
ScheduleSummary RunSchedule(RepaymentMethod method, std::int32_t term, double amount,
                            double annual_rate, OnStart&& on_start, OnRow&& on_row) {
  ScheduleCursor cursor(method, term, amount, annual_rate);
  on_start();
  while (!cursor.Done()) on_row(cursor.Next());
  return cursor.Summary();
}

struct ScheduleRun {
  std::vector<ScheduleRow> rows;
  ScheduleSummary summary;
  bool started = false;
};

ScheduleRun RunAll(RepaymentMethod method, std::int32_t term, double amount, double rate) {
  ScheduleRun run;
  run.summary = RunSchedule(
      method, term, amount, rate, [&] { run.started = true; },
      [&](const ScheduleRow& row) { run.rows.push_back(row); });
  return run;
}

// One row as the table shows it.
struct RowText {
  std::string payment, interest, principal, remaining;
};

void ExpectRow(const ScheduleRow& row, std::int32_t period, const RowText& expected) {
  SCOPED_TRACE("period " + std::to_string(period));
  EXPECT_EQ(row.period, period);
  EXPECT_EQ(Money(row.payment), expected.payment);
  EXPECT_EQ(Money(row.interest), expected.interest);
  EXPECT_EQ(Money(row.principal), expected.principal);
  EXPECT_EQ(Money(row.remaining), expected.remaining);
}

struct ScheduleCase {
  const char* name;
  RepaymentMethod method;
  std::int32_t term;
  double amount;
  double rate;
  RowText first_row;
  std::optional<RowText> second_row;
  std::string last_remaining;
  // Every row pays this (installments) or repays this much principal (equal principal).
  std::string fixed_amount;
  std::string payment, total_interest, total_repayment;
  std::optional<std::string> decline;
};

const ScheduleCase kScheduleCases[] = {
    {"installments_1m_240_5.15",
     kInstallment,
     240,
     100,
     5.15,
     {"6682.70", "4291.67", "2391.03", "997608.97"},
     std::nullopt,
     "0.00",
     "6682.70",
     "6682.70",
     "603848.33",
     "1603848.33",
     std::nullopt},
    {"principal_1m_240_5.15",
     kPrincipal,
     240,
     100,
     5.15,
     {"8458.33", "4291.67", "4166.67", "995833.33"},
     RowText{"8440.45", "4273.78", "4166.67", "991666.67"},
     "0.00",
     "4166.67",
     "8458.33",
     "517145.83",
     "1517145.83",
     "17.88"},
    {"principal_rate0_12",
     kPrincipal,
     12,
     1.2,
     0,
     {"1000.00", "0.00", "1000.00", "11000.00"},
     RowText{"1000.00", "0.00", "1000.00", "10000.00"},
     "0.00",
     "1000.00",
     "1000.00",
     "0.00",
     "12000.00",
     "0.00"},
    // An interest-free loan: the annuity formula would divide 0 by 0.
    {"installments_rate0_12",
     kInstallment,
     12,
     1.2,
     0,
     {"1000.00", "0.00", "1000.00", "11000.00"},
     RowText{"1000.00", "0.00", "1000.00", "10000.00"},
     "0.00",
     "1000.00",
     "1000.00",
     "0.00",
     "12000.00",
     std::nullopt},
    {"installments_rate0_7_uneven",
     kInstallment,
     7,
     1,
     0,
     {"1428.57", "0.00", "1428.57", "8571.43"},
     std::nullopt,
     "0.00",
     "1428.57",
     "1428.57",
     "0.00",
     "10000.00",
     std::nullopt},
    {"installments_amount0",
     kInstallment,
     240,
     0,
     5.15,
     {"0.00", "0.00", "0.00", "0.00"},
     std::nullopt,
     "0.00",
     "0.00",
     "0.00",
     "0.00",
     "0.00",
     std::nullopt},
    {"principal_amount0",
     kPrincipal,
     240,
     0,
     5.15,
     {"0.00", "0.00", "0.00", "0.00"},
     std::nullopt,
     "0.00",
     "0.00",
     "0.00",
     "0.00",
     "0.00",
     "0.00"},
    // One period repays everything at once: P * (1 + r).
    {"installments_one_period",
     kInstallment,
     1,
     1,
     5.15,
     {"10042.92", "42.92", "10000.00", "0.00"},
     std::nullopt,
     "0.00",
     "10042.92",
     "10042.92",
     "42.92",
     "10042.92",
     std::nullopt},
    // Nothing declines without a second period.
    {"principal_one_period",
     kPrincipal,
     1,
     1,
     5.15,
     {"10042.92", "42.92", "10000.00", "0.00"},
     std::nullopt,
     "0.00",
     "10000.00",
     "10042.92",
     "42.92",
     "10042.92",
     "0.00"},
};

TEST(ScheduleTest, RowsAndSummaryOfEachMethod) {
  for (const ScheduleCase& c : kScheduleCases) {
    SCOPED_TRACE(c.name);
    const ScheduleRun run = RunAll(c.method, c.term, c.amount, c.rate);
    EXPECT_TRUE(run.started);
    ASSERT_EQ(run.rows.size(), static_cast<std::size_t>(c.term));
    ExpectRow(run.rows.front(), 1, c.first_row);
    if (c.second_row) {
      ExpectRow(run.rows[1], 2, *c.second_row);
    }
    EXPECT_EQ(Money(run.rows.back().remaining), c.last_remaining);
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
      const ScheduleRow& row = run.rows[i];
      ASSERT_EQ(row.period, static_cast<std::int32_t>(i + 1));
      const double fixed = c.method == kInstallment ? row.payment : row.principal;
      ASSERT_EQ(Money(fixed), c.fixed_amount) << "period " << row.period;
    }
    EXPECT_EQ(Money(run.summary.payment), c.payment);
    EXPECT_EQ(Money(run.summary.total_interest), c.total_interest);
    EXPECT_EQ(Money(run.summary.total_repayment), c.total_repayment);
    ASSERT_EQ(run.summary.decline.has_value(), c.decline.has_value());
    if (c.decline) {
      EXPECT_EQ(Money(*run.summary.decline), *c.decline);
    }
  }
}

TEST(ScheduleTest, LastRemainingIsOnlyRoundingDust) {
  // The payment is never adjusted, so the end is a tiny amount of either sign, shown as 0.00.
  const ScheduleRun run = RunAll(kInstallment, 240, 100, 5.15);
  const double last = run.rows.back().remaining;
  EXPECT_LT(std::abs(last), 1e-6);
  EXPECT_EQ(Money(last), "0.00");
  EXPECT_EQ(Money(-std::abs(last)), "0.00");
}

TEST(ScheduleTest, DeclineIsPrincipalPartTimesMonthlyRate) {
  const ScheduleCursor cursor(kPrincipal, 240, 100, 5.15);
  const ScheduleRun run = RunAll(kPrincipal, 240, 100, 5.15);
  EXPECT_EQ(Money(*run.summary.decline), Money(cursor.FixedAmount() * cursor.MonthlyRate()));
  EXPECT_EQ(run.summary.payment, run.rows[0].payment);
}

// The monthly rate is rate / 12 / 100 in extended precision, stored once. Rounding rate / 12 to a
// double first makes r one ulp low at rates such as 3.25 %, and an exact half cent then rounds
// down: 10200 x 3.25 % / 12 is 27.625 exactly.
TEST(ScheduleMonthlyRate, IsStoredOnceAfterBothDivisions) {
  struct Row {
    const char* name;
    RepaymentMethod method;
    std::int32_t term;
    double amount, rate;
    const char* first_interest;
    const char* first_payment;
    const char* total_interest;
    const char* total_repayment;
  };
  const Row rows[] = {
      {"installments_1.02_3.25", kInstallment, 12, 1.02, 3.25, "27.63", "865.04", "180.45",
       "10380.45"},
      {"principal_1.08_3.25", kPrincipal, 12, 1.08, 3.25, "29.25", "929.25", "190.13", "10990.13"},
      {"principal_1.14_4.25", kPrincipal, 120, 1.14, 4.25, "40.37", "135.37", "2442.69",
       "13842.69"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ScheduleCursor(row.method, row.term, row.amount, row.rate).MonthlyRate(),
              static_cast<double>(static_cast<long double>(row.rate) / 12 / 100));
    const ScheduleRun run = RunAll(row.method, row.term, row.amount, row.rate);
    ASSERT_FALSE(run.rows.empty());
    EXPECT_EQ(Money(run.rows[0].interest), row.first_interest);
    EXPECT_EQ(Money(run.summary.payment), row.first_payment);
    EXPECT_EQ(Money(run.summary.total_interest), row.total_interest);
    EXPECT_EQ(Money(run.summary.total_repayment), row.total_repayment);
  }
}

struct ErrorCase {
  const char* name;
  RepaymentMethod method;
  std::int32_t term;
  double amount;
  double rate;
  const char* text;
  bool overflow;  // EOverflow rather than a division error
};

const ErrorCase kErrorCases[] = {
    {"installments_term0", kInstallment, 0, 100, 5.15, "Floating point division by zero", false},
    {"installments_term0_rate0", kInstallment, 0, 100, 0, "Invalid floating point operation",
     false},
    {"installments_term0_both0", kInstallment, 0, 0, 0, "Invalid floating point operation", false},
    {"principal_term0", kPrincipal, 0, 100, 5.15, "Floating point division by zero", false},
    {"principal_term0_rate0", kPrincipal, 0, 100, 0, "Floating point division by zero", false},
    {"principal_term0_amount0", kPrincipal, 0, 0, 5.15, "Invalid floating point operation", false},
    // The division comes before the principal is stored, so a huge amount still divides by zero.
    {"principal_term0_absurd_amount", kPrincipal, 0, 1e305, 5.15, "Floating point division by zero",
     false},
    {"installments_absurd_amount", kInstallment, 240, 1e305, 5.15, "Floating point overflow", true},
    {"principal_absurd_amount", kPrincipal, 240, 1e305, 5.15, "Floating point overflow", true},
    {"installments_rate0_absurd_amount", kInstallment, 12, 1e305, 0, "Floating point overflow",
     true},
    // (1 + r)^n leaves the extended range: about 2.65 million periods at 5.15 %.
    {"installments_power_overflow", kInstallment, 10'000'000, 100, 5.15, "Floating point overflow",
     true},
    {"installments_max_term_power_overflow", kInstallment, std::numeric_limits<std::int32_t>::max(),
     100, 0.01, "Floating point overflow", true},
};

TEST(ScheduleTest, FailingDivisionsStopBeforeAnyRow) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.name);
    bool started = false;
    int rows = 0;
    try {
      RunSchedule(
          c.method, c.term, c.amount, c.rate, [&] { started = true; },
          [&](const ScheduleRow&) { ++rows; });
      ADD_FAILURE() << "no error";
    } catch (const EOverflow& e) {
      EXPECT_TRUE(c.overflow);
      EXPECT_STREQ(e.what(), c.text);
    } catch (const EZeroDivide& e) {
      EXPECT_FALSE(c.overflow);
      EXPECT_STREQ(e.what(), c.text);
    } catch (const EInvalidOp& e) {
      EXPECT_FALSE(c.overflow);
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(rows, 0);
  }
}

TEST(ScheduleTest, OverflowWithinRowsKeepsTheRowsBefore) {
  // P = 1e308 at 100 % a month: the running interest total passes the double range in period 3.
  std::vector<ScheduleRow> rows;
  EXPECT_THROW(
      RunSchedule(
          kPrincipal, 3, 1e304, 1200, [] {}, [&](const ScheduleRow& row) { rows.push_back(row); }),
      EOverflow);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].period, 2);
}

TEST(ScheduleTest, RestoredCheckpointRepeatsRowsBitForBit) {
  for (const RepaymentMethod method : {kInstallment, kPrincipal}) {
    SCOPED_TRACE(method == kInstallment ? "installments" : "principal");
    const ScheduleRun whole = RunAll(method, 360, 123.45, 4.9);

    ScheduleCursor cursor(method, 360, 123.45, 4.9);
    cursor.Next();
    const ScheduleState after_first = cursor.State();  // second payment still to come
    for (int k = 1; k < 200; ++k) cursor.Next();
    const ScheduleState mid = cursor.State();
    while (!cursor.Done()) cursor.Next();

    for (const ScheduleState& checkpoint : {after_first, mid}) {
      cursor.Restore(checkpoint);
      ASSERT_FALSE(cursor.Done());
      for (auto i = static_cast<std::size_t>(checkpoint.done); i < whole.rows.size(); ++i) {
        const ScheduleRow row = cursor.Next();
        const ScheduleRow& expected = whole.rows[i];
        ASSERT_EQ(row.period, expected.period);
        // Bit-identical, not merely equal to the cent.
        ASSERT_EQ(row.payment, expected.payment) << "period " << row.period;
        ASSERT_EQ(row.interest, expected.interest) << "period " << row.period;
        ASSERT_EQ(row.principal, expected.principal) << "period " << row.period;
        ASSERT_EQ(row.remaining, expected.remaining) << "period " << row.period;
      }
      EXPECT_TRUE(cursor.Done());
      const ScheduleSummary summary = cursor.Summary();
      EXPECT_EQ(summary.payment, whole.summary.payment);
      EXPECT_EQ(summary.total_interest, whole.summary.total_interest);
      EXPECT_EQ(summary.total_repayment, whole.summary.total_repayment);
      EXPECT_EQ(summary.decline, whole.summary.decline);
    }
  }
}

TEST(ScheduleTest, RestoredStateIsCheckedAgainstTheRange) {
  // Ordinary equal-principal rows cannot overflow and skip the check; a state from elsewhere can.
  for (const double remaining :
       {std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(remaining);
    ScheduleCursor cursor(kPrincipal, 12, 100, 2400);  // 200 % a month
    ScheduleState state = cursor.State();
    state.remaining = remaining;
    cursor.Restore(state);
    EXPECT_THROW(cursor.Next(), EOverflow);
    EXPECT_EQ(cursor.State().done, 0);
  }
}

TEST(ScheduleTest, LongestTermEndsOnItsLastPeriod) {
  // Walking 2^31 periods takes seconds; resume near the end instead and check the counter.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const RepaymentMethod method : {kInstallment, kPrincipal}) {
    SCOPED_TRACE(method == kInstallment ? "installments" : "principal");
    ScheduleCursor cursor(method, kMax, 100, 0);
    ScheduleState near_end = cursor.State();
    near_end.done = kMax - 2;
    cursor.Restore(near_end);
    EXPECT_EQ(cursor.Next().period, kMax - 1);
    EXPECT_FALSE(cursor.Done());
    EXPECT_EQ(cursor.Next().period, kMax);
    EXPECT_TRUE(cursor.Done());
  }
}

}  // namespace
}  // namespace gjj

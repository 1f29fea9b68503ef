// The rules banks bill by: a spread event on the LPR kept since the last repricing, repricing
// cycles, benchmark-priced loans and their conversion to the LPR, settling in full, and interest
// by days. Every plan is also compared in full with the exact rational model.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PartRates.h"
#include "PlanReference.h"
#include "PlanTestSupport.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/plan/PlanText.h"

namespace gjj::plan::testing {
namespace {

constexpr auto kInstallment = Method::Installment;

Plan PlanOf(const char* start, std::vector<Part> parts, std::vector<Event> events = {},
            Accrual accrual = Accrual::Monthly, const char* first_due = nullptr) {
  Plan plan;
  plan.start = Day(start);
  if (first_due) plan.first_due = Day(first_due);
  plan.parts = std::move(parts);
  plan.events = std::move(events);
  plan.accrual = accrual;
  return plan;
}

Part Benchmark(Fen amount, int months, std::int64_t factor_e2, Reprice reprice) {
  return Part{PartKind::Commercial, amount, months, kInstallment,
              BenchmarkRate{factor_e2, reprice}};
}

// The rate in force on a day: the last step dated on or before it.
std::string InForceOn(const std::vector<RateStep>& steps, const char* day) {
  Rate rate{-1};
  for (const RateStep& s : steps)
    if (s.from <= Day(day)) rate = s.rate;
  return RateText(rate);
}

struct DayRate {
  const char* day;
  const char* rate;
};

class BankRules : public ::testing::Test {
 protected:
  PlanResult Run(const Plan& plan) {
    PlanResult r = RunPlan(plan, rates_);
    EXPECT_EQ(FirstDifference(r, ReferencePlan(plan, rates_)), "");
    return r;
  }
  void ExpectRates(const Plan& plan, const std::vector<DayRate>& expected) {
    const auto steps = PartRateSteps(plan, 0, rates_, Day("2060-01-01"));
    for (const DayRate& e : expected) EXPECT_EQ(InForceOn(steps, e.day), e.rate) << e.day;
    Run(plan);
  }
  RateTable rates_ = RealRates();
};

// The 2024-10-25 adjustment changed only the spread: the LPR stays the last repricing's fixing.
TEST_F(BankRules, SpreadEventKeepsTheLastRepricingsLpr) {
  struct Row {
    const char* name;
    Plan plan;
    std::vector<DayRate> rates;
  } rows[] = {
      {"repriced 1 January 2024 at 4.20 + 0: 3.90 from 10-25, 3.30 from 2025-01-01",
       PlanOf("2022-06-10",
              {Lpr(100'000'000, 360, kInstallment, LprTenor::FiveYear, 0, Reprice::January)},
              {SpreadOn("2024-10-25", 0, -30)}),
       {{"2024-10-24", "4.20"},
        {"2024-10-25", "3.90"},
        {"2024-12-31", "3.90"},
        {"2025-01-01", "3.30"}}},
      {"repriced July 2024 at 3.85: 3.55 from 10-25, 3.20 on the next anniversary",
       PlanOf("2023-07-25",
              {Lpr(100'000'000, 360, kInstallment, LprTenor::FiveYear, 0, Reprice::Anniversary)},
              {SpreadOn("2024-10-25", 0, -30)}),
       {{"2024-07-25", "3.85"}, {"2024-10-25", "3.55"}, {"2025-07-25", "3.20"}}},
      {"dated on a repricing day: after the repricing (3.60 − 0.30)",
       PlanOf("2022-06-10",
              {Lpr(100'000'000, 360, kInstallment, LprTenor::FiveYear, 0, Reprice::January)},
              {SpreadOn("2025-01-01", 0, -30)}),
       {{"2024-12-31", "4.20"}, {"2025-01-01", "3.30"}}},
      {"dated before the start: the start's LPR",
       PlanOf("2024-03-15",
              {Lpr(100'000'000, 360, kInstallment, LprTenor::FiveYear, 0, Reprice::January)},
              {SpreadOn("2024-03-01", 0, -45)}),
       {{"2024-03-15", "3.50"}, {"2025-01-01", "3.15"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectRates(row.plan, row.rates);
  }
}

TEST(Repricing, DatesOfEachCycle) {
  struct Row {
    Reprice reprice;
    int cycle;
    const char* start;
    std::vector<const char*> dates;  // the repricings after the start, in turn
  } rows[] = {
      {Reprice::January, 12, "2024-03-15", {"2025-01-01", "2026-01-01"}},
      {Reprice::January, 6, "2024-03-15", {"2024-07-01", "2025-01-01", "2025-07-01"}},
      {Reprice::January, 3, "2024-03-15", {"2024-04-01", "2024-07-01", "2024-10-01", "2025-01-01"}},
      {Reprice::January, 3, "2024-01-01", {"2024-04-01"}},
      {Reprice::Anniversary, 12, "2024-02-29", {"2025-02-28", "2026-02-28", "2028-02-29"}},
      {Reprice::Anniversary, 6, "2024-08-31", {"2025-02-28", "2025-08-31", "2026-02-28"}},
      {Reprice::Anniversary,
       3,
       "2025-01-31",
       {"2025-04-30", "2025-07-31", "2025-10-31", "2026-01-31"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.start) + " cycle " + std::to_string(row.cycle));
    Date after = Day(row.start);
    for (const char* expected : row.dates) {
      // 2027-02-28 is skipped in the 29 February row: check the next from there.
      if (std::string(expected) == "2028-02-29") after = Day("2027-02-28");
      after = NextRepricing(row.reprice, row.cycle, Day(row.start), after);
      EXPECT_EQ(DateText(after), expected);
    }
  }
}

TEST_F(BankRules, CyclesAndCycleChanges) {
  Plan quarterly =
      PlanOf("2024-03-15",
             {Lpr(100'000'000, 360, kInstallment, LprTenor::FiveYear, -30, Reprice::January)});
  std::get<LprRate>(quarterly.parts[0].rate).cycle_months = 3;
  // 3.95 at the start; 1 April and 1 July 3.95 / 3.95; 1 October 3.85; 2025-01-01 3.60.
  ExpectRates(quarterly, {{"2024-03-15", "3.65"}, {"2024-10-01", "3.55"}, {"2025-01-01", "3.30"}});
  // From a yearly cycle to a quarterly one on 2024-08-01: next repricing 2024-10-01.
  Plan changed =
      PlanOf("2024-03-15",
             {Lpr(100'000'000, 360, kInstallment, LprTenor::FiveYear, -30, Reprice::January)},
             {Event{Day("2024-08-01"), 0, CycleChange{3}}});
  ExpectRates(changed, {{"2024-09-30", "3.65"},
                        {"2024-10-01", "3.55"},
                        {"2025-01-01", "3.30"},
                        {"2025-06-01", "3.30"},
                        {"2025-07-01", "3.20"}});
}

TEST_F(BankRules, BenchmarkTimesFactor) {
  // 6.55 × 0.85 at the start, 6.15 × 0.85 on 2015-01-01, 4.90 × 0.85 = 4.165 exactly from 2016.
  ExpectRates(PlanOf("2014-06-10", {Benchmark(100'000'000, 240, 85, Reprice::January)}),
              {{"2014-06-10", "5.5675"}, {"2015-01-01", "5.2275"}, {"2016-01-01", "4.165"}});
  // On anniversaries: 6.55 × 1.1, then 5.65 × 1.1 on 2015-06-10 and 4.90 × 1.1 on 2016-06-10.
  ExpectRates(PlanOf("2014-06-10", {Benchmark(100'000'000, 240, 110, Reprice::Anniversary)}),
              {{"2014-06-10", "7.205"},
               {"2015-06-09", "7.205"},
               {"2015-06-10", "6.215"},
               {"2016-06-10", "5.39"}});
}

// The 2020 conversion: reference = the LPR in force on 2019-12-20 (5y 4.80, 1y 4.15); spread =
// executed rate − reference; the executed rate stays until the first repricing after the date.
TEST_F(BankRules, ConversionToLpr) {
  const auto converted = [](Part part, const char* date, Convert convert) {
    return PlanOf("2018-06-15", {part}, {Event{Day(date), 0, convert}});
  };
  const Convert jan5y{LprTenor::FiveYear, Reprice::January, 12, std::nullopt};
  const Convert anniv5y{LprTenor::FiveYear, Reprice::Anniversary, 12, std::nullopt};
  struct Row {
    const char* name;
    Plan plan;
    std::vector<DayRate> rates;
  } rows[] = {
      {"fixed 4.90 in 2020: +10 bp, 4.90 until 2021-01-01, then 4.65 + 0.10",
       converted(Fixed(100'000'000, 240, kInstallment, 49000), "2020-03-01", jan5y),
       {{"2020-12-31", "4.90"}, {"2021-01-01", "4.75"}}},
      {"benchmark 4.165 in 2020: −63.5 bp, from the anniversary 2020-06-15 4.65 − 0.635",
       PlanOf("2016-06-15", {Benchmark(100'000'000, 240, 85, Reprice::January)},
              {Event{Day("2020-04-01"), 0, anniv5y}}),
       {{"2020-04-01", "4.165"},
        {"2020-06-14", "4.165"},
        {"2020-06-15", "4.015"},
        {"2021-06-15", "4.015"}}},
      {"fixed 4.8999 in 2020: +9.99 bp",
       converted(Fixed(100'000'000, 240, kInstallment, 48999), "2020-08-31", jan5y),
       {{"2020-12-31", "4.8999"}, {"2021-01-01", "4.7499"}}},
      {"1-year tenor: reference 4.15; 4.90 → +75 bp, 3.85 + 0.75 in 2021",
       converted(Fixed(100'000'000, 240, kInstallment, 49000), "2020-03-01",
                 Convert{LprTenor::OneYear, Reprice::January, 12, std::nullopt}),
       {{"2021-01-01", "4.60"}}},
      {"after 2020: the LPR of its day (2021-03-01, 4.65): 5.00 → +35 bp; 4.30 + 0.35 in 2023",
       converted(Fixed(100'000'000, 240, kInstallment, 50000), "2021-03-01", jan5y),
       {{"2021-12-31", "5.00"}, {"2022-01-01", "5.00"}, {"2023-01-01", "4.65"}}},
      {"a given spread takes effect at the first repricing",
       converted(Fixed(100'000'000, 240, kInstallment, 49000), "2020-03-01",
                 Convert{LprTenor::FiveYear, Reprice::January, 12, -2000}),
       {{"2020-12-31", "4.90"}, {"2021-01-01", "4.45"}}},
      {"a spread event after it applies at once on the reference: 4.80 − 0.20",
       PlanOf("2018-06-15", {Fixed(100'000'000, 240, kInstallment, 49000)},
              {Event{Day("2020-03-01"), 0, jan5y}, SpreadOn("2020-05-01", 0, -20)}),
       {{"2020-04-30", "4.90"}, {"2020-05-01", "4.60"}, {"2021-01-01", "4.45"}}},
      {"a benchmark reset on the conversion day applies first: 4.90 × 1.1 − 4.80",
       PlanOf("2016-01-01", {Benchmark(100'000'000, 240, 110, Reprice::January)},
              {Event{Day("2020-01-01"), 0, anniv5y}}),
       {{"2020-01-01", "5.39"}, {"2021-01-01", "5.24"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectRates(row.plan, row.rates);
  }
}

const PartRow& PartOf(const PlanResult& r, long period, int part = 0) {
  for (const PartRow& pr : r.rows.at(static_cast<std::size_t>(period - 1)).parts)
    if (pr.part == part) return pr;
  throw std::logic_error("part not on row");
}

// 1,000,000.00 at 4.90 % over 360 months, paid out 2024-03-05, first due 2024-04-20: A 5,307.27;
// 46 days: interest 1,000,000 × 4.90 × 46 / 36000 = 6,261.11; principal 5,307.27 − 4,083.33.
TEST_F(BankRules, FirstPeriodByDays) {
  const PlanResult r = Run(PlanOf("2024-03-05", {Fixed(100'000'000, 360, kInstallment, 49000)}, {},
                                  Accrual::Bank, "2024-04-20"));
  EXPECT_EQ(r.accrual, Accrual::Bank);
  const PartRow& first = PartOf(r, 1);
  EXPECT_EQ(first.interest, 626111);
  EXPECT_EQ(first.principal, 122394);
  EXPECT_EQ(first.payment, 748505);
  EXPECT_EQ(PartOf(r, 2).payment, 530727);
  // By months the same plan charges one month: 4,083.33.
  const PlanResult monthly =
      Run(PlanOf("2024-03-05", {Fixed(100'000'000, 360, kInstallment, 49000)}, {}, Accrual::Monthly,
                 "2024-04-20"));
  EXPECT_EQ(PartOf(monthly, 1).interest, 408333);
}

// 6.55 % → 6.15 % on 1 January with due day 21 (分段计息): a benchmark loan paid out 2014-10-21
// reaches 998,204.58 with 358 periods left on 2014-12-21; period 3 is 11 days at 6.55 and 20 at
// 6.15: 998,204.58 × (6.55×11 + 6.15×20) / 36000 = 5,408.33; new A 6,093.16; principal
// 6,093.16 − round(998,204.58 × 6.15 / 1200) = 977.36.
TEST_F(BankRules, RateChangeInsideAPeriod) {
  const PlanResult r = Run(PlanOf(
      "2014-10-21", {Benchmark(100'000'000, 360, 100, Reprice::January)}, {}, Accrual::Bank));
  EXPECT_EQ(PartOf(r, 2).remaining, 99'820'458);
  const PartRow& split = PartOf(r, 3);
  EXPECT_EQ(RateText(split.rate), "6.15");
  EXPECT_EQ(split.interest, 540833);
  EXPECT_EQ(split.principal, 97736);
  EXPECT_EQ(split.payment, 638569);
  EXPECT_EQ(PartOf(r, 4).payment, 609316);
  // By months period 3 is all at 6.55 and period 4 all at 6.15.
  const PlanResult monthly =
      Run(PlanOf("2014-10-21", {Benchmark(100'000'000, 360, 100, Reprice::January)}));
  EXPECT_EQ(RateText(PartOf(monthly, 3).rate), "6.55");
  EXPECT_EQ(RateText(PartOf(monthly, 4).rate), "6.15");
}

// A prepayment between due dates by days: X paid on its day with interest on X for [s, p);
// B′ carries the period. 1,000,000.00 at 4.80 %, due on the 10th; 100,000.00 on 2024-03-25 is
// 15 days into period 3: 100,000 × 4.80 × 15 / 36000 = 200.00.
TEST_F(BankRules, PrepaymentInsideAPeriod) {
  for (Strategy strategy : {Strategy::Lower, Strategy::Shorten}) {
    SCOPED_TRACE(strategy == Strategy::Lower ? "lower" : "shorten");
    const Plan plan = PlanOf("2024-01-10", {Fixed(100'000'000, 120, kInstallment, 48000)},
                             {PrepayOn("2024-03-25", 0, 10'000'000, strategy)}, Accrual::Bank);
    const PlanResult r = Run(plan);
    const PartRow& row = PartOf(r, 3);
    EXPECT_EQ(row.prepaid, 10'000'000);
    EXPECT_EQ(row.prepaid_interest, 20000);
    ASSERT_TRUE(row.prepay_date);
    EXPECT_EQ(DateText(*row.prepay_date), "2024-03-25");
    // Not split: the period's interest is B′ × 0.4 % on the balance left after the prepayment.
    const Fen b_prime = PartOf(r, 2).remaining - 10'000'000;
    EXPECT_EQ(row.interest, (b_prime * 4 + 500) / 1000);
    EXPECT_EQ(row.payment, row.interest + row.principal);
    EXPECT_EQ(r.parts[0].prepaid_interest, 20000);
    const RowNote& note = r.rows[2].notes.back();
    EXPECT_EQ(note.kind, NoteKind::Prepay);
    EXPECT_EQ(DateText(*note.on), "2024-03-25");
    EXPECT_FALSE(note.settled);
    // Lower: the payment falls from period 3 on; shorten: it stays and the term ends earlier.
    if (strategy == Strategy::Lower) {
      EXPECT_LT(PartOf(r, 3).payment, PartOf(r, 2).payment);
      EXPECT_EQ(r.parts[0].periods, 120);
    } else {
      EXPECT_EQ(PartOf(r, 4).payment, PartOf(r, 2).payment);
      EXPECT_LT(r.parts[0].periods, 120);
    }
    // Prepaid interest counts in the part's and the plan's interest, and so in the savings.
    Fen rows_interest = 0;
    for (const PlanRow& pr : r.rows) rows_interest += pr.parts[0].interest;
    EXPECT_EQ(r.total.interest, rows_interest + 20000);
    EXPECT_EQ(r.saved_interest, r.baseline.interest - r.total.interest);
  }
}

TEST_F(BankRules, SettlingInFull) {
  const Part part = Fixed(100'000'000, 120, kInstallment, 48000);
  const Prepay all{0, Strategy::Shorten, true};
  {
    SCOPED_TRACE("by months: on the next due date after its payment");
    const PlanResult r = Run(PlanOf("2024-01-10", {part}, {Event{Day("2024-03-25"), 0, all}}));
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(PartOf(r, 3).prepaid, PartOf(r, 2).remaining - PartOf(r, 3).principal);
    EXPECT_EQ(PartOf(r, 3).remaining, 0);
    EXPECT_EQ(PartOf(r, 3).prepaid_interest, 0);
    EXPECT_TRUE(r.rows[2].notes.back().settled);
    EXPECT_EQ(DateText(r.parts[0].last_due), "2024-04-10");
  }
  {
    SCOPED_TRACE("by days: on its day, with interest for the days since the last due date");
    const PlanResult r = Run(
        PlanOf("2024-01-10", {part},
               {Event{Day("2024-03-25"), 0, all}, RateOn("2024-03-28", 0, 30000)}, Accrual::Bank));
    ASSERT_EQ(r.rows.size(), 3u);
    const PartRow& row = PartOf(r, 3);
    const Fen balance = PartOf(r, 2).remaining;
    EXPECT_EQ(row.payment, 0);
    EXPECT_EQ(row.interest, 0);
    EXPECT_EQ(row.principal, 0);
    EXPECT_EQ(row.prepaid, balance);
    EXPECT_EQ(row.prepaid_interest, (balance * 48 * 15 + 180000) / 360000);
    EXPECT_EQ(row.remaining, 0);
    EXPECT_TRUE(r.rows[2].notes.back().settled);
    EXPECT_EQ(DateText(r.parts[0].last_due), "2024-04-10");
    // The rate event after the settlement does not apply.
    EXPECT_EQ(r.skipped_events, std::vector<int>{1});
  }
}

// 1,000,000 at 4.9 % paid out on 2024-01-31 and settled at once: by days the day it was paid out
// costs nothing and a day later costs 1,000,000 × 4.9 % / 360 = 136.11; by months the first
// period is charged whole (1,000,000 × 4.9 % / 12 = 4,083.33) and the rest is settled after it.
TEST_F(BankRules, SettlingOnTheStartOrADayLater) {
  const Part part = Fixed(100'000'000, 360, kInstallment, 49000);
  const Prepay all{0, Strategy::Shorten, true};
  struct Case {
    const char* day;
    Accrual accrual;
    Fen interest;          // all the part pays beyond its amount
    Fen prepaid_interest;  // of that, with the settlement
  };
  const Case cases[] = {
      {"2024-01-31", Accrual::Bank, 0, 0},
      {"2024-02-01", Accrual::Bank, 13611, 13611},
      {"2024-01-31", Accrual::Monthly, 408333, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    const PlanResult r = Run(PlanOf("2024-01-31", {part}, {Event{Day(c.day), 0, all}}, c.accrual));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(DateText(r.rows[0].date), "2024-02-29");
    EXPECT_EQ(r.total.interest, c.interest);
    EXPECT_EQ(PartOf(r, 1).prepaid_interest, c.prepaid_interest);
    EXPECT_EQ(PartOf(r, 1).remaining, 0);
    EXPECT_TRUE(r.rows[0].notes.back().settled);
  }
}

}  // namespace
}  // namespace gjj::plan::testing

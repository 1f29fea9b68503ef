// The plan rules behind the planner's clicks: a part copied or removed with its events renumbered,
// the plan without prepayments, and the evaluation that runs the baseline once for both the
// summary and the charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlanTestSupport.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/planfile/PlanEdits.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::plan {
namespace {

using namespace testing;

// Three parts told apart by amount; one event on each part, then a second one on part 1.
Plan ThreeParts() {
  Plan plan;
  plan.start = Day("2024-03-15");
  // Amounts are in fen and differ per part, so Amounts() shows which original part sits at each
  // index after an edit. Before any edit the event parts read 0, 1, 2, 1.
  plan.parts = {Fixed(100'000'00, 120, Method::Installment, 49000),
                Fixed(200'000'00, 120, Method::Installment, 49000),
                Lpr(300'000'00, 120, Method::Principal, LprTenor::FiveYear, 0, Reprice::January)};
  plan.events = {PrepayOn("2025-01-15", 0, 10'000'00, Strategy::Shorten),
                 RateOn("2025-02-15", 1, 45000), SpreadOn("2025-03-15", 2, 10),
                 PrepayOn("2025-04-15", 1, 20'000'00, Strategy::Lower)};
  return plan;
}

// Part amounts in index order, used to tell which original part is where.
std::vector<Fen> Amounts(const Plan& plan) {
  std::vector<Fen> amounts;
  for (const Part& part : plan.parts) amounts.push_back(part.amount);
  return amounts;
}

// Each event's part index, in event order, used to check renumbering after a copy or removal.
std::vector<int> EventParts(const Plan& plan) {
  std::vector<int> parts;
  for (const Event& event : plan.events) parts.push_back(event.part);
  return parts;
}

// Copying inserts the copy right after its source; events on later parts move up by one. Events on
// the source stay on the original and the copy gets none, so "copy middle" turns 0,1,2,1 into
// 0,1,3,1. Removing drops the part's events and moves later ones down, so "remove first" turns the
// remaining 1,2,1 into 0,1,0.
TEST(PlanEdits, CopyAndRemoveAPartKeepEventsOnTheirParts) {
  const struct Row {
    const char* name;
    bool copy;
    int index;
    std::vector<Fen> amounts;  // in yuan-fen as above
    std::vector<int> event_parts;
    std::size_t events;
  } rows[] = {
      {"copy first", true, 0, {100'000'00, 100'000'00, 200'000'00, 300'000'00}, {0, 2, 3, 2}, 4},
      {"copy middle", true, 1, {100'000'00, 200'000'00, 200'000'00, 300'000'00}, {0, 1, 3, 1}, 4},
      {"copy last", true, 2, {100'000'00, 200'000'00, 300'000'00, 300'000'00}, {0, 1, 2, 1}, 4},
      {"remove first", false, 0, {200'000'00, 300'000'00}, {0, 1, 0}, 3},
      {"remove middle", false, 1, {100'000'00, 300'000'00}, {0, 1}, 2},
      {"remove last", false, 2, {100'000'00, 200'000'00}, {0, 1, 1}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Plan plan = ThreeParts();
    if (row.copy)
      CopyPart(plan, row.index);
    else
      RemovePart(plan, row.index);
    EXPECT_EQ(Amounts(plan), row.amounts);
    EXPECT_EQ(EventParts(plan), row.event_parts);
    ASSERT_EQ(plan.events.size(), row.events);
    // The events that stay are the same events, in the same order.
    for (const Event& event : plan.events) {
      const auto& original = ThreeParts().events;
      // Events are matched by date and action only, since their part indices change. This shows
      // each kept event is an original, not a new or altered one.
      EXPECT_NE(std::find_if(original.begin(), original.end(),
                             [&](const Event& e) {
                               return e.date == event.date && e.action == event.action;
                             }),
                original.end());
    }
  }
}

// The two Prepay events are dropped and the rate and spread events keep their order. A second pass
// changes nothing more.
TEST(PlanEdits, WithoutPrepaymentsKeepsEverythingElseInOrder) {
  const Plan plan = ThreeParts();
  const Plan without = WithoutPrepayments(plan);
  Plan expected = plan;
  expected.events = {plan.events[1], plan.events[2]};
  EXPECT_EQ(without, expected);
  EXPECT_EQ(WithoutPrepayments(without), without);

  // A yearly offset prepays from the accounts: gone with the prepayments; a monthly one stays.
  Plan with_accounts = plan;
  // Accounts stay. A yearly offset is replaced by the offset ThreeParts started with, since
  // expected copies it, while a monthly offset is left as it is.
  with_accounts.accounts = {Account{}};
  with_accounts.offset = YearlyOffset{};
  expected.accounts = with_accounts.accounts;
  EXPECT_EQ(WithoutPrepayments(with_accounts), expected);
  with_accounts.offset = MonthlyOffset{};
  expected.offset = MonthlyOffset{};
  EXPECT_EQ(WithoutPrepayments(with_accounts), expected);
}

TEST(PlanEdits, EvaluateGivesTheEnginesResultAndTheBaselineRunWhole) {
  RateTable rates = RealRates();
  // Adds one dated value to the Deposit series of the real table that every row runs on.
  rates.series[static_cast<std::size_t>(Series::Deposit)].push_back(
      {Day("2016-02-21"), Rate{15000}});
  Plan lpr = ThreeParts();
  lpr.parts[0] = Provident(100'000'00, 360, Method::Principal);
  lpr.parts[2] =
      Lpr(300'000'00, 240, Method::Installment, LprTenor::FiveYear, -20, Reprice::Anniversary);
  Plan no_prepay = ThreeParts();
  no_prepay.events = WithoutPrepayments(no_prepay).events;
  // The prepayment equals part 0's full amount, so the plan has one part that ends early.
  Plan repaid = ThreeParts();  // a prepayment that repays part 0 whole
  repaid.events.push_back(PrepayOn("2025-06-15", 0, 100'000'00, Strategy::Shorten));
  // The borrower's account prepaying every January (年冲), with and without the plan's own
  // prepayments, or paying the installments (月冲, the loan as it is).
  Account account;
  account.who = "借款人";
  account.balance = 50'000'00;
  account.base = 20'000'00;
  account.personal_e4 = account.employer_e4 = 1200;
  // yearly starts from no_prepay, so its baseline strips only the yearly offset. yearly_and_own
  // also keeps the parts' own prepayments, which the baseline removes as well.
  Plan yearly = no_prepay;
  yearly.accounts = {account};
  yearly.offset = YearlyOffset{{1}, true, Strategy::Shorten, 0, OffsetParts::All, std::nullopt};
  Plan yearly_and_own = ThreeParts();
  yearly_and_own.accounts = yearly.accounts;
  yearly_and_own.offset = yearly.offset;
  Plan monthly = ThreeParts();
  monthly.accounts = {account};
  monthly.offset = MonthlyOffset{};
  const struct Row {
    const char* name;
    Plan plan;
  } rows[] = {{"fixed and lpr parts", ThreeParts()},
              {"provident first", lpr},
              {"no prepayment", no_prepay},
              {"part repaid early", repaid},
              {"yearly offset", yearly},
              {"yearly offset and own prepayments", yearly_and_own},
              {"monthly offset", monthly}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Evaluation evaluation = Evaluate(row.plan, rates);
    // The streamed path and wording are built only when the assertion fails, and errors[0] exists
    // then.
    ASSERT_TRUE(evaluation.errors.empty())
        << ToString(evaluation.errors[0].path) << ": " << FileWording(evaluation.errors[0]);
    ASSERT_NE(evaluation.result, nullptr);
    ASSERT_NE(evaluation.baseline, nullptr);
    // FirstDifference returns "" on a match. The single fields are also compared so that a
    // mismatch names the figure that differs.
    const PlanResult alone = RunPlan(row.plan, rates);
    EXPECT_EQ(FirstDifference(*evaluation.result, alone), "");
    EXPECT_EQ(evaluation.result->years.size(), alone.years.size());
    EXPECT_EQ(evaluation.result->baseline.interest, alone.baseline.interest);
    EXPECT_EQ(evaluation.result->baseline.periods, alone.baseline.periods);
    EXPECT_EQ(evaluation.result->baseline.last_due, alone.baseline.last_due);
    EXPECT_EQ(evaluation.result->saved_interest, alone.saved_interest);
    EXPECT_EQ(evaluation.result->saved_months, alone.saved_months);
    ASSERT_EQ(evaluation.result->accounts.has_value(), alone.accounts.has_value());
    if (alone.accounts) {  // the same horizon, so the same figures there
      EXPECT_EQ(evaluation.result->accounts->horizon, alone.accounts->horizon);
      EXPECT_EQ(evaluation.result->accounts->horizon_balances, alone.accounts->horizon_balances);
      EXPECT_EQ(evaluation.result->accounts->net, alone.accounts->net);
    }
    // The baseline must equal a separate RunPlan on WithoutPrepayments of the same plan, so
    // Evaluate's single baseline run can serve both the summary and the charts.
    EXPECT_EQ(FirstDifference(*evaluation.baseline, RunPlan(WithoutPrepayments(row.plan), rates)),
              "");
    // The baseline's summary is the baseline run's own totals.
    EXPECT_EQ(evaluation.baseline->total.interest, alone.baseline.interest);
    EXPECT_EQ(evaluation.baseline->total.periods, alone.baseline.periods);
  }
}

// A zero amount fails the field stage. Evaluate reports it at parts[1].amount and leaves both
// pointers null, so callers must check errors before using result or baseline.
TEST(PlanEdits, EvaluateReportsErrorsAndComputesNothing) {
  Plan plan = ThreeParts();
  plan.parts[1].amount = 0;
  const Evaluation evaluation = Evaluate(plan, RealRates());
  ASSERT_FALSE(evaluation.errors.empty());
  EXPECT_EQ(ToString(evaluation.errors[0].path), "parts[1].amount");
  EXPECT_EQ(evaluation.result, nullptr);
  EXPECT_EQ(evaluation.baseline, nullptr);
}

}  // namespace
}  // namespace gjj::plan

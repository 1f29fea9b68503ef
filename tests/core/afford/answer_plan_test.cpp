// The plan 能贷多少 offers: its parts, and the borrowers' provident-fund accounts as the household
// gives them, with nothing the household does not say filled in.
#include <gtest/gtest.h>

#include "gjj/afford/Afford.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/planfile/PlanFile.h"

namespace gjj::afford {
namespace {

using namespace std::chrono;

plan::RateTable Rates() {
  auto read = plan::ReadRateFile(R"({"format": "gjj-rates", "version": 1, "series": {
    "lpr_1y": [["2024-10-21", "3.10"]], "lpr_5y": [["2024-10-21", "3.60"]],
    "provident_first_le5": [["2024-05-18", "2.35"]], "provident_first_gt5": [["2024-05-18", "2.85"]],
    "provident_second_le5": [["2024-05-18", "2.775"]], "provident_second_gt5": [["2024-05-18", "3.325"]],
    "deposit": [["2016-02-21", "1.50"]]}, "sources": []})");
  EXPECT_TRUE(std::holds_alternative<plan::RateTable>(read));
  return std::get<plan::RateTable>(read);
}

Borrower WithAccount(Fen base, Fen balance) {
  Borrower b;
  b.base = base;
  b.balance = balance;
  return b;
}

Household TwoBorrowers() {
  Household h;
  h.start = plan::Date{2026y / January / 20};
  h.borrowers = {WithAccount(1'500'000, 8'000'000), WithAccount(800'000, 2'000'050)};
  h.commercial = plan::LprRate{plan::LprTenor::FiveYear, -4500, plan::Reprice::January};
  return h;
}

Answer QuotaOnly() {
  Answer a;
  a.months = 360;
  a.quota.amount = 60'000'000;
  return a;
}

TEST(AnswerPlan, EachBorrowerWithAnAccountGetsItsBalanceAndBaseOnTheStart) {
  struct Case {
    const char* name;
    std::vector<Borrower> borrowers;
    std::vector<std::string> who;  // the accounts made, in order
  };
  const Borrower none{};
  const Borrower balance_only = WithAccount(0, 500'000);
  const Borrower base_only = WithAccount(1'000'000, 0);
  const Case cases[] = {
      {"two", TwoBorrowers().borrowers, {kMainBorrower, kCoBorrower}},
      {"second has none", {balance_only, none}, {kMainBorrower}},
      {"first has none", {none, base_only}, {kCoBorrower}},
      {"neither has one", {none, none}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Household h = TwoBorrowers();
    h.borrowers = c.borrowers;
    const plan::Plan p = AnswerPlan(h, QuotaOnly());
    ASSERT_EQ(p.accounts.size(), c.who.size());
    for (std::size_t i = 0; i < p.accounts.size(); ++i) {
      const plan::Account& a = p.accounts[i];
      const Borrower& b = h.borrowers[a.who == kMainBorrower ? 0 : 1];
      EXPECT_EQ(a.who, c.who[i]);
      EXPECT_EQ(a.on, h.start);
      EXPECT_EQ(a.balance, b.balance);
      EXPECT_EQ(a.base, b.base);
      // The household has no deposit shares: none is guessed.
      EXPECT_EQ(a.personal_e4, 0);
      EXPECT_EQ(a.employer_e4, 0);
      EXPECT_EQ(a.growth_e4, 0);
      EXPECT_EQ(a.reserve, 0);
    }
    EXPECT_FALSE(p.offset);
  }
}

// The plan is a file the planner reads back as it was, and the engine runs its accounts: without
// shares nothing is deposited, and the balances earn their interest to the horizon.
TEST(AnswerPlan, TheAccountsPlanIsAVersion3FileTheEngineRuns) {
  const plan::RateTable rates = Rates();
  const plan::Plan p = AnswerPlan(TwoBorrowers(), QuotaOnly());
  const std::string text = plan::WritePlanFile(p);
  EXPECT_NE(text.find("\"version\": 3"), std::string::npos) << text;
  const auto read = plan::ReadPlanFile(text, rates);
  ASSERT_TRUE(std::holds_alternative<plan::Plan>(read))
      << plan::ToString(std::get<plan::FieldError>(read).path);
  EXPECT_EQ(std::get<plan::Plan>(read), p);

  const plan::PlanResult result = plan::RunPlan(p, rates);
  ASSERT_TRUE(result.accounts);
  EXPECT_EQ(result.accounts->who, (std::vector<std::string>{kMainBorrower, kCoBorrower}));
  EXPECT_EQ(result.accounts->deposits, 0);
  EXPECT_GT(result.accounts->interest, 0);
  EXPECT_EQ(result.accounts->balance, 8'000'000 + 2'000'050 + result.accounts->interest);
}

}  // namespace
}  // namespace gjj::afford

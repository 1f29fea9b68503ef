// One quota stands under the whole answer: without a price the limits that do not need one, with
// a price the quota with its price limit; the bank test and the largest commercial loan stand
// beside that quota, and a price's down payment is the cash left after the deed tax.
#include <gtest/gtest.h>

#include "SmallTable.h"
#include "gjj/plan/PlanSolvers.h"

namespace gjj::afford {
namespace {

using namespace small;

constexpr plan::Rate kProvident{28500};   // first home, over five years
constexpr plan::Rate kCommercial{36000};  // the 5-year LPR, no spread

// In 甲, income 25,000 and cash 150,000, the repayment capacity binds: 25,000 × 0.3 × 360 =
// 2,700,000 (the cap and the balance's multiple raised out of the way).
Household CapacityBound() {
  Household h = OneBorrower("甲", {});
  h.borrowers[0].income = 2'500'000;
  h.cash = 15'000'000;
  h.set = {{"capacity.ratio", "0.3"}, {"cap.single.first", "9000000"}, {"multiple", "100"}};
  return h;
}

// The largest commercial loan whose first payment fits beside a provident part of `provident`
// under the bank's 50 % (dti) and 55 % (debts) lines.
Fen LargestCommercialBeside(const Household& h, Fen provident) {
  Fen income = 0;
  for (const Borrower& b : h.borrowers) income += b.income;
  const Fen budget = std::min(income / 2, income * 55 / 100 - h.debts) -
                     (provident > 0 ? plan::FirstPayment(provident, 360, h.method, kProvident) : 0);
  return budget > 0 ? plan::SolveAmount(budget, 360, h.method, kCommercial) : 0;
}

bool ShowsPriceLimit(const Quota& q) {
  for (const Limit& l : q.limits)
    if (l.kind == LimitKind::kPrice) return true;
  return false;
}

// The provident part of a price: its own price limit (80 %, floored to the unit of 1,000) against
// the other limits, at most the loans.
Fen ProvidentAt(const PriceCheck& p, std::optional<Fen> other_limits) {
  Fen quota = p.price * 8 / 10 / 100'000 * 100'000;
  if (other_limits) quota = std::min(quota, *other_limits);
  return std::min(quota, p.loans);
}

// Without a price the quota is not the searched price's: the price limit is not shown, the quota
// is the lowest limit that can be computed (未知 when none can), and the bank line stands beside
// it. The search reports its best price's provident part inside the price alone.
TEST(AnswerQuota, WithoutAPriceTheSearchedPriceDoesNotReplaceTheQuota) {
  const QuotaTable table = SmallTable();
  struct Case {
    const char* what;
    Household household;
    std::optional<Fen> quota;
  };
  const Case cases[] = {
      {"capacity binds at 2,700,000", CapacityBound(), 270'000'000},
      {"no city: no limit can be computed", OneBorrower(nullptr, {}), std::nullopt},
  };
  for (const Case& c : cases) {
    const Answer a = AffordOk(table, c.household);
    EXPECT_EQ(a.quota.amount, c.quota) << c.what;
    EXPECT_EQ(a.quota.incomplete, !c.quota.has_value()) << c.what;
    EXPECT_FALSE(ShowsPriceLimit(a.quota)) << c.what;
    EXPECT_EQ(a.bank.provident, c.quota.value_or(0)) << c.what;
    EXPECT_EQ(a.largest_commercial, LargestCommercialBeside(c.household, c.quota.value_or(0)))
        << c.what;
    EXPECT_EQ(a.bank.commercial, a.largest_commercial) << c.what;
    ASSERT_TRUE(a.price && a.price_searched) << c.what;
    EXPECT_GT(a.price->provident, 0) << c.what;
    EXPECT_EQ(a.price->provident, ProvidentAt(*a.price, c.quota)) << c.what;
    // The unknown limits may lower the provident part: the price is incomplete with the quota.
    EXPECT_EQ(a.price_incomplete, a.quota.incomplete) << c.what;
  }
  // The recipe's figures: cash 150,000 stops the price near 750,000, whose price limit is far
  // below the quota.
  const Answer a = AffordOk(table, CapacityBound());
  EXPECT_LT(a.price->price, 75'000'000);
  for (const Limit& l : a.quota.limits) EXPECT_EQ(l.binding, l.kind == LimitKind::kCapacity);
}

// With a price, its price limit lowers the one quota, and the bank test, the largest commercial
// loan and the price check all use it: 600,000 × 0.8 = 480,000.
TEST(AnswerQuota, WithAPriceTheBankLineUsesTheQuotaWithThePriceLimit) {
  const QuotaTable table = SmallTable();
  Household h = CapacityBound();
  h.price = 60'000'000;
  const Answer a = AffordOk(table, h);
  EXPECT_EQ(a.quota.amount, 48'000'000);
  EXPECT_TRUE(ShowsPriceLimit(a.quota));
  EXPECT_EQ(a.bank.provident, 48'000'000);
  EXPECT_EQ(a.largest_commercial, LargestCommercialBeside(h, 48'000'000));
  EXPECT_EQ(a.bank.commercial, a.largest_commercial);
  ASSERT_TRUE(a.price);
  EXPECT_EQ(a.price->quota, a.quota.amount);
  // Loans 600,000 − (150,000 − 6,000 deed tax) = 456,000, all provident.
  EXPECT_EQ(a.price->loans, 45'600'000);
  EXPECT_EQ(a.price->provident, 45'600'000);
  EXPECT_FALSE(a.price_incomplete);
  // No city: the price limit alone is known, the quota and the price are incomplete.
  Household bare = OneBorrower(nullptr, {});
  bare.price = 60'000'000;
  const Answer b = AffordOk(table, bare);
  EXPECT_EQ(b.quota.amount, 48'000'000);
  EXPECT_TRUE(b.quota.incomplete);
  EXPECT_EQ(b.bank.provident, 48'000'000);
  EXPECT_TRUE(b.price_incomplete);
}

// The down payment is the cash left after the deed tax, never below 0 nor above the price; the
// loans are the rest of the price. Price 3,000,000 at 1 %: tax 30,000.
TEST(AnswerPrice, DownPaymentIsTheCashLeftAfterTheDeedTax) {
  struct Case {
    Fen cash, down_payment;
    bool cash_ok;
  };
  const Case cases[] = {
      {2'000'000, 0, false},             // cash below the tax
      {3'000'000, 0, false},             // the tax alone
      {63'000'000, 60'000'000, true},    // 20 % down: the floor exactly
      {62'999'900, 59'999'900, false},   // a yuan short of the floor
      {310'000'000, 300'000'000, true},  // more than price and tax: no loan
  };
  const QuotaTable table = SmallTable();
  for (const Case& c : cases) {
    Household h = OneBorrower("甲", {});
    h.price = 300'000'000;
    h.cash = c.cash;
    const Answer a = AffordOk(table, h);
    ASSERT_TRUE(a.price);
    EXPECT_EQ(a.price->deed_tax, 3'000'000);
    EXPECT_EQ(a.price->down_payment, c.down_payment) << c.cash;
    EXPECT_EQ(a.price->loans, 300'000'000 - c.down_payment) << c.cash;
    EXPECT_EQ(a.price->provident + a.price->commercial, a.price->loans) << c.cash;
    EXPECT_EQ(a.price->cash_ok, c.cash_ok) << c.cash;
  }
}

}  // namespace
}  // namespace gjj::afford

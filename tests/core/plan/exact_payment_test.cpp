// The exact payment decisions: installments on rounding halves and at the extremes of amount,
// term and rate, and shortened terms right at the edge where one more fen needs one more period.
#include "ExactPayment.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>

#include "Rounding.h"

namespace gjj::plan {
namespace {

TEST(RoundHalfAwayFromZero, HalvesGoAwayFromZero) {
  struct Row {
    std::int64_t n, d, expected;
  } rows[] = {{5, 10, 1},
              {-5, 10, -1},
              {4, 10, 0},
              {-4, 10, 0},
              {15, 10, 2},
              {-15, 10, -2},
              {149, 100, 1},
              {0, 7, 0},
              {INT64_MAX, INT64_MAX, 1},
              {INT64_MAX - 1, INT64_MAX, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.n) + "/" + std::to_string(row.d));
    EXPECT_EQ(RoundHalfAwayFromZero<std::int64_t>(row.n, row.d), row.expected);
  }
  // 10^19 / 2·10^18 = 5: beyond 64 bits.
  const Int128 big = static_cast<Int128>(10'000'000'000) * 1'000'000'000;
  EXPECT_EQ(
      RoundHalfAwayFromZero<Int128>(big + 1'000'000'000'000'000'000, 2'000'000'000'000'000'000), 6);
}

// Figures from exact fractions worked outside this program; `why` says what each one pins.
TEST(InstallmentPayment, ExactFigures) {
  struct Row {
    const char* why;
    Fen balance;
    long periods;
    std::int64_t rate_e4;
    Fen expected;
  } rows[] = {
      {"m = 1 is B(1+i): 200 * 1.0025 = 200.5 exactly, rounds up", 200, 1, 30000, 201},
      // 150·(1/12)·(13/12)^2 / ((13/12)^2 − 1) = 169·150/300 = 84.5 exactly; 1/12 has no exact
      // binary form, so a float lands on either side of the half.
      {"half at 100 % over two months", 150, 2, 1'000'000, 85},
      {"100,000 yuan, 12 months, 4.9 %: 855616.62", 10'000'000, 12, 49000, 855617},
      {"10^13 fen, 1200 months, 100 %: 833333333333.33", 10'000'000'000'000, 1200, 1'000'000,
       833'333'333'333},
      {"10^13 fen, 1200 months, 0.0001 %: 8333750354.17 (powers of 12000001)", 10'000'000'000'000,
       1200, 1, 8'333'750'354},
      {"10^13 fen, one month, 0.0001 %: 10000000833333.33", 10'000'000'000'000, 1, 1,
       10'000'000'833'333},
      {"one fen over 360 months: 0.0053 rounds to 0", 1, 360, 49000, 0},
      {"rate 0: 3 / 4 = 0.75", 3, 4, 0, 1},
      {"rate 0: 5 / 2 = 2.5 rounds up", 5, 2, 0, 3},
      {"3.025 %: 587052.63", 123'456'789, 300, 30250, 587'053},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(InstallmentPayment(row.balance, row.periods, Rate{row.rate_e4}), row.expected);
  }
}

// The largest balance that `payment` clears in exactly n periods: floor(A·(1 − (1+i)^−n) / i).
mpz_class LargestCleared(Fen payment, std::int64_t rate_e4, long n) {
  const mpq_class i(rate_e4, 12'000'000);
  mpq_class discount = 1;
  for (long k = 0; k < n; ++k) discount /= (1 + i);
  const mpq_class cleared = mpq_class(payment) * (1 - discount) / i;
  mpz_class result;
  mpz_fdiv_q(result.get_mpz_t(), cleared.get_num_mpz_t(), cleared.get_den_mpz_t());
  return result;
}

TEST(ShortenedPeriods, DecidesTheEdgeExactly) {
  struct Row {
    Fen payment;
    std::int64_t rate_e4;
    long n;
  } rows[] = {{654444, 49000, 161}, {1, 1, 1200},        {1'000'000'000'000, 1'000'000, 1},
              {5, 200000, 50},      {855617, 49000, 12}, {2, 10, 1199},
              {587053, 30250, 300}, {97, 35, 777}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.payment) + " fen at " + std::to_string(row.rate_e4) +
                 " e4, n = " + std::to_string(row.n));
    const Fen edge = LargestCleared(row.payment, row.rate_e4, row.n).get_si();
    const Rate rate{row.rate_e4};
    EXPECT_EQ(ShortenedPeriods(row.payment, edge, 1200, rate), row.n);
    EXPECT_EQ(ShortenedPeriods(row.payment, edge, row.n, rate), row.n);
    // One fen more than n periods clear needs period n + 1, unless the term allows no more.
    if (row.n < 1200) {
      EXPECT_EQ(ShortenedPeriods(row.payment, edge + 1, 1200, rate), row.n + 1);
    }
    EXPECT_EQ(ShortenedPeriods(row.payment, edge + 1, row.n, rate), row.n);
    if (row.n > 1) {
      EXPECT_EQ(ShortenedPeriods(row.payment, edge, row.n - 1, rate), row.n - 1);
    }
  }
}

TEST(ShortenedPeriods, KeepsTheTermWhereNoShorterOneQualifies) {
  struct Row {
    const char* why;
    Fen payment, balance;
    long periods;
    std::int64_t rate_e4;
    long expected;
  } rows[] = {
      {"payment of 0 fen", 0, 5, 40, 49000, 40},
      {"payment equal to the interest never clears", 4083, 1'000'000, 40, 49000, 40},
      {"payment below the interest", 100, 1'000'000, 40, 49000, 40},
      {"rate 0 divides: ceil(1001 / 100)", 100, 1001, 40, 0, 11},
      {"rate 0, exact multiple", 100, 1000, 40, 0, 10},
      {"rate 0 never beyond the term", 100, 1001, 5, 0, 5},
      {"rate 0, payment 0", 0, 1001, 5, 0, 5},
      {"one period clears A / (1 + i) = 995.93", 1000, 995, 40, 49000, 1},
      {"but not 996", 1000, 996, 40, 49000, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(ShortenedPeriods(row.payment, row.balance, row.periods, Rate{row.rate_e4}),
              row.expected);
  }
}

}  // namespace
}  // namespace gjj::plan

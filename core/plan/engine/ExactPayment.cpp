#include "ExactPayment.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "Rounding.h"

namespace gjj::plan {

namespace {

// i = p / q in lowest terms: the powers stay as short as the rate allows (3.85 % is 77 / 24000).
struct MonthlyRate {
  unsigned long p;
  unsigned long q;
};

MonthlyRate Reduced(Rate annual) {
  const auto p = static_cast<unsigned long>(annual.e4);
  const auto q = static_cast<unsigned long>(kMonthlyRateDenominator);
  const unsigned long g = std::gcd(p, q);
  return {p / g, q / g};
}

void SetInt128(mpz_class& z, UInt128 v) {
  mpz_set_ui(z.get_mpz_t(), static_cast<unsigned long>(v >> 64));
  mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), 64);
  mpz_add_ui(z.get_mpz_t(), z.get_mpz_t(), static_cast<unsigned long>(v));
}

// Big-integer scratch reused between calls, so a schedule does not allocate limbs per decision.
struct Scratch {
  mpz_class up, down, numerator, denominator;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

}  // namespace

Fen InstallmentPayment(Fen balance, long periods, Rate annual) {
  if (balance < 0 || periods < 1 || annual.e4 < 0)
    throw std::invalid_argument("installment of a negative balance, rate or term");
  if (annual.e4 == 0) return RoundHalfAwayFromZero<Fen>(balance, periods);
  const auto [p, q] = Reduced(annual);
  const auto m = static_cast<unsigned long>(periods);
  Scratch& s = ThreadScratch();
  // A = round(B·p·(q+p)^m / (q·((q+p)^m − q^m))).
  mpz_ui_pow_ui(s.up.get_mpz_t(), q + p, m);
  mpz_ui_pow_ui(s.down.get_mpz_t(), q, m);
  mpz_sub(s.denominator.get_mpz_t(), s.up.get_mpz_t(), s.down.get_mpz_t());
  mpz_mul_ui(s.denominator.get_mpz_t(), s.denominator.get_mpz_t(), q);
  mpz_mul_ui(s.numerator.get_mpz_t(), s.up.get_mpz_t(), static_cast<unsigned long>(balance));
  mpz_mul_ui(s.numerator.get_mpz_t(), s.numerator.get_mpz_t(), p);
  // Both sides are >= 0, so half away from zero is floor((2N + D) / 2D).
  mpz_mul_2exp(s.numerator.get_mpz_t(), s.numerator.get_mpz_t(), 1);
  mpz_add(s.numerator.get_mpz_t(), s.numerator.get_mpz_t(), s.denominator.get_mpz_t());
  mpz_mul_2exp(s.denominator.get_mpz_t(), s.denominator.get_mpz_t(), 1);
  mpz_fdiv_q(s.numerator.get_mpz_t(), s.numerator.get_mpz_t(), s.denominator.get_mpz_t());
  if (!mpz_fits_slong_p(s.numerator.get_mpz_t()))
    throw std::invalid_argument("installment does not fit in 64 bits");
  return mpz_get_si(s.numerator.get_mpz_t());
}

long ShortenedPeriods(Fen payment, Fen balance, long periods, Rate annual) {
  if (payment <= 0 || balance <= 0 || periods < 1) return std::max(periods, 1L);
  if (annual.e4 == 0) return std::min<Fen>((balance + payment - 1) / payment, periods);
  const auto [p, q] = Reduced(annual);
  // A·q·((q+p)^m − q^m) >= B·p·(q+p)^m  <=>  (A·q − B·p)·(q+p)^m >= A·q·q^m. With A·q <= B·p the
  // payment never covers the interest and no m qualifies.
  const auto aq = static_cast<UInt128>(payment) * q;
  const auto bp = static_cast<UInt128>(balance) * p;
  if (aq <= bp) return periods;
  Scratch& s = ThreadScratch();
  mpz_class& lhs = s.numerator;
  mpz_class& rhs = s.denominator;
  SetInt128(lhs, aq - bp);
  SetInt128(rhs, aq);
  // The estimate ln(A / (A − B·i)) / ln(1 + i) only picks where the exact walk begins.
  const long double ratio = static_cast<long double>(aq) / static_cast<long double>(aq - bp);
  const long double estimate =
      std::ceil(std::log(ratio) / std::log1p(static_cast<long double>(p) / q));
  long m = estimate < 1 ? 1 : estimate > periods ? periods : static_cast<long>(estimate);
  mpz_ui_pow_ui(s.up.get_mpz_t(), q + p, static_cast<unsigned long>(m));
  mpz_ui_pow_ui(s.down.get_mpz_t(), q, static_cast<unsigned long>(m));
  mpz_mul(s.up.get_mpz_t(), s.up.get_mpz_t(), lhs.get_mpz_t());      // (A·q − B·p)·(q+p)^m
  mpz_mul(s.down.get_mpz_t(), s.down.get_mpz_t(), rhs.get_mpz_t());  // A·q·q^m
  auto qualifies = [&] { return s.up >= s.down; };
  if (qualifies()) {
    // Step down while m − 1 still qualifies: divide both sides by one factor each.
    while (m > 1) {
      mpz_divexact_ui(s.up.get_mpz_t(), s.up.get_mpz_t(), q + p);
      mpz_divexact_ui(s.down.get_mpz_t(), s.down.get_mpz_t(), q);
      if (!qualifies()) break;
      --m;
    }
    return m;
  }
  while (m < periods) {
    ++m;
    mpz_mul_ui(s.up.get_mpz_t(), s.up.get_mpz_t(), q + p);
    mpz_mul_ui(s.down.get_mpz_t(), s.down.get_mpz_t(), q);
    if (qualifies()) return m;
  }
  return periods;
}

}  // namespace gjj::plan

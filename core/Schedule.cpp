#include "Schedule.h"

#include <cmath>

namespace gjj {

ScheduleCursor::ScheduleCursor(RepaymentMethod method, std::int32_t term, double amount,
                               double annual_rate)
    : method_(method), term_(term < 0 ? 0 : term) {
  // Intermediates stay in extended precision and each result is stored once: rounding rate / 12 to
  // a double before dividing by 100 would move r by an ulp and, at 3.25 %, cents with it.
  monthly_rate_ = StoreDouble(DivL(DivL(annual_rate, 12), 100));
  principal_extended_ = CheckedResult(static_cast<long double>(amount) * 10000);
  if (method_ == RepaymentMethod::kEqualInstallment) {
    if (monthly_rate_ == 0 && term_ > 0) {
      // An interest-free loan: the annuity formula would be 0/0, the payment is a plain share.
      fixed_ = StoreDouble(DivL(principal_extended_, term_));
    } else {
      // (1+r)^n is evaluated twice, as the formula reads; A keeps extended precision.
      const long double growth = IntPowerL(1.0L + monthly_rate_, term_);
      const long double a = CheckedResult(growth * monthly_rate_);
      const long double b = CheckedResult(IntPowerL(1.0L + monthly_rate_, term_) - 1.0L);
      const long double ratio = DivL(a, b);
      fixed_ = StoreDouble(ratio * principal_extended_);
    }
  } else {
    fixed_ = StoreDouble(DivL(principal_extended_, term_));
  }
  principal_ = StoreDouble(principal_extended_);
  state_.remaining = principal_;
  bounded_ = RowsCannotOverflow();
}

bool ScheduleCursor::RowsCannotOverflow() const {
  if (method_ != RepaymentMethod::kEqualPrincipal) return false;
  const double p = std::fabs(principal_);
  return p <= 0x1p900 && std::fabs(monthly_rate_) <= 0x1p20 &&
         std::fabs(state_.remaining) <= 4 * p && std::fabs(state_.total_interest) <= 0x1p1000;
}

void ScheduleCursor::ThrowRowError() const {
  const double interest = Mul(state_.remaining, monthly_rate_);
  if (method_ == RepaymentMethod::kEqualInstallment) {
    Sub(state_.remaining, Sub(fixed_, interest));
  } else {
    Add(fixed_, interest);
    Sub(state_.remaining, fixed_);
  }
  Add(state_.total_interest, interest);
  // Not reached: the same operations just produced a value that is not finite.
  throw EOverflow();
}

ScheduleSummary ScheduleCursor::Summary() const {
  ScheduleSummary summary;
  summary.total_interest = state_.total_interest;
  summary.total_repayment = StoreDouble(principal_extended_ + state_.total_interest);
  if (method_ == RepaymentMethod::kEqualInstallment) {
    summary.payment = fixed_;
  } else {
    summary.payment = state_.first_payment;
    // With a single period there is no second payment and nothing declines.
    summary.decline = state_.done >= 2 ? Sub(state_.first_payment, state_.second_payment) : 0.0;
  }
  return summary;
}

}  // namespace gjj

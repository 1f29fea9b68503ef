// The repayment schedules of the two methods, computed period by period.
//
// The order of operations is fixed: each value is stored as a double after each operation, so
// the cents shown are reproducible anywhere. A ScheduleCursor carries the running state between
// two periods; a copy of it (a checkpoint) resumes the schedule with exactly the same results,
// which is how the table recomputes any visible row without storing them all.
#pragma once

#include <cstdint>
#include <optional>

#include "CheckedMath.h"

namespace gjj {

enum class RepaymentMethod { kEqualInstallment, kEqualPrincipal };

struct ScheduleRow {
  std::int32_t period = 0;  // counts from 1
  double payment = 0;       // 偿还本息
  double interest = 0;      // 偿还利息
  double principal = 0;     // 偿还本金
  double remaining = 0;     // 剩余本金
};

struct ScheduleSummary {
  double payment = 0;  // the constant payment, or the first payment for equal principal
  double total_interest = 0;
  double total_repayment = 0;
  std::optional<double> decline;  // equal principal only: first payment minus second payment
};

// The state between two periods. Copyable; restoring a copy repeats the same rows bit for bit.
struct ScheduleState {
  std::int64_t done = 0;  // periods produced so far (64-bit: the term may be 2147483647)
  double remaining = 0;
  double total_interest = 0;
  double first_payment = 0;
  double second_payment = 0;
};

class ScheduleCursor {
 public:
  // Does the divisions that can fail, before any row exists:
  //   term 0 -> EZeroDivide, or EInvalidOp when the rate (installments) or amount (principal) is 0;
  //   an amount whose product with 10000 leaves the double range -> EOverflow.
  // A zero rate with equal installments is an interest-free loan: payment = principal / term.
  // amount is in units of 10,000 yuan, rate an annual percentage.
  ScheduleCursor(RepaymentMethod method, std::int32_t term, double amount, double annual_rate);

  RepaymentMethod Method() const { return method_; }
  std::int32_t Term() const { return term_; }
  double Principal() const { return principal_; }
  double MonthlyRate() const { return monthly_rate_; }
  // Equal installments: the payment of every period; equal principal: the principal part.
  double FixedAmount() const { return fixed_; }

  bool Done() const { return state_.done >= term_; }
  const ScheduleState& State() const { return state_; }
  void Restore(const ScheduleState& state) {
    state_ = state;
    bounded_ = RowsCannotOverflow();
  }

  // Computes the next period's row. Throws EOverflow only for absurd inputs. Call while !Done().
  inline ScheduleRow Next();

  // The summary of the rows produced so far; complete once Done().
  ScheduleSummary Summary() const;

 private:
  // Replays the next period with every operation checked and raises the error of the first one
  // that fails. Called only when the plain computation left a value that is not finite.
  [[noreturn]] void ThrowRowError() const;

  // True when no remaining period can overflow, so Next() needs no check: equal principal with
  // |P| <= 2^900, |r| <= 2^20 and a state with |remaining| <= 4|P| and |total| <= 2^1000. Within
  // 2^31 periods the remaining then stays below 2^932, the interest below 2^953, the payment below
  // 2^954 and the interest total below 2^1001, all far from the double range.
  bool RowsCannotOverflow() const;

  RepaymentMethod method_;
  std::int32_t term_;
  double principal_;
  long double principal_extended_;  // amount x 10000 before it is stored as a double
  double monthly_rate_;
  double fixed_;
  ScheduleState state_;
  bool bounded_ = false;  // RowsCannotOverflow() for the current state
};

// The row is computed in plain doubles and checked once. The operands are always finite, so any
// overflow leaves an infinity in a checked result: for equal installments in the remaining (an
// infinite principal part) or the interest total (an infinite interest); for equal principal in
// the payment, the remaining or the total. Only then is the row replayed operation by operation to
// raise the error of the first failing one. Equal principal within the proven bounds (see
// RowsCannotOverflow) skips even that check.
inline ScheduleRow ScheduleCursor::Next() {
  ScheduleRow row;
  row.period = static_cast<std::int32_t>(state_.done + 1);
  row.interest = state_.remaining * monthly_rate_;
  const double total_interest = state_.total_interest + row.interest;
  if (method_ == RepaymentMethod::kEqualInstallment) {
    row.payment = fixed_;
    row.principal = fixed_ - row.interest;
    row.remaining = state_.remaining - row.principal;
    if (FiniteProbe(row.remaining) + FiniteProbe(total_interest) != 0) [[unlikely]]
      ThrowRowError();
  } else {
    row.principal = fixed_;
    row.payment = fixed_ + row.interest;
    row.remaining = state_.remaining - fixed_;
    if (!bounded_ &&
        FiniteProbe(row.payment) + FiniteProbe(row.remaining) + FiniteProbe(total_interest) != 0)
        [[unlikely]]
      ThrowRowError();
    if (row.period == 1) {
      state_.first_payment = row.payment;
    } else if (row.period == 2) {
      state_.second_payment = row.payment;
    }
  }
  state_.remaining = row.remaining;
  state_.total_interest = total_interest;
  ++state_.done;
  return row;
}

}  // namespace gjj

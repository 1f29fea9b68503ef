// Arithmetic that raises the calculator's errors at the failing operation.
//
// Every amount is a 64-bit double; a few intermediates are long double (x87 extended on x86-64).
// Each helper checks its own result, so an error surfaces exactly where the operation fails and
// nothing infinite or undefined ever reaches the money text.
#pragma once

#include <cmath>
#include <cstdint>

#include "FloatErrors.h"

namespace gjj {

// Narrows to a 64-bit double; beyond its range is an overflow (underflow is silent).
//   StoreDouble(1.0L)     -> 1.0
//   StoreDouble(1e400L)   -> throws EOverflow
inline double StoreDouble(long double x) {
  if (std::isnan(x)) throw EInvalidOp();
  const double d = static_cast<double>(x);
  if (std::isinf(d)) throw EOverflow();
  return d;
}

// A result that must be finite (double, or long double for the extended intermediates).
template <class T>
T CheckedResult(T x) {
  if (std::isinf(x)) [[unlikely]]
    throw EOverflow();
  if (std::isnan(x)) [[unlikely]]
    throw EInvalidOp();
  return x;
}

// 0 for a finite x, NaN for an infinite or undefined one, so a sum of probes tests several results
// with one branch. Needs IEEE arithmetic: the build forbids -ffast-math.
//   FiniteProbe(1e308) -> 0;  FiniteProbe(inf) -> NaN;  FiniteProbe(1) + FiniteProbe(inf) -> NaN
inline double FiniteProbe(double x) {
  return x - x;
}

inline double Add(double a, double b) {
  return CheckedResult(a + b);
}
inline double Sub(double a, double b) {
  return CheckedResult(a - b);
}
inline double Mul(double a, double b) {
  return CheckedResult(a * b);
}

// Extended division with the error of its kind:
//   DivL(1, 0) -> throws EZeroDivide;  DivL(0, 0) -> throws EInvalidOp;  DivL(1e4932L, 1e-10L) ->
//   throws EOverflow
inline long double DivL(long double a, long double b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return CheckedResult(a / b);
}

// base^n for n >= 0 in extended precision by repeated squaring; n = 0 gives exactly 1.
//   IntPowerL(2, 10) -> 1024;  IntPowerL(1.5, 0) -> 1;  IntPowerL(10, 5000) -> throws EOverflow
inline long double IntPowerL(long double base, std::int32_t n) {
  long double result = 1;
  long double square = base;
  std::uint32_t e = n < 0 ? 0u : static_cast<std::uint32_t>(n);
  while (e != 0) {
    if (e & 1u) result = CheckedResult(result * square);
    e >>= 1;
    if (e != 0) square = CheckedResult(square * square);
  }
  return result;
}

}  // namespace gjj

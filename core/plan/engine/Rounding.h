// The one rounding rule of the plan engine: to the nearest integer, halves away from zero,
// on exact integers, so no binary floating point ever decides a fen.
#pragma once

namespace gjj::plan {

// 128-bit intermediates for products of a balance and a rate (GCC and Clang extension).
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

// numerator / denominator rounded half away from zero; denominator > 0. Works for any integer
// type with truncating division (std::int64_t, Int128).
template <class Int>
constexpr Int RoundHalfAwayFromZero(Int numerator, Int denominator) {
  Int quotient = numerator / denominator;
  Int remainder = numerator % denominator;
  if (remainder < 0) remainder = -remainder;
  // remainder >= denominator / 2, written without doubling so nothing can overflow.
  if (remainder >= denominator - remainder) quotient += numerator < 0 ? Int{-1} : Int{1};
  return quotient;
}

}  // namespace gjj::plan

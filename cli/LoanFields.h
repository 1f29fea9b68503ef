// The three input texts read the way the calculator's calculate action reads its fields.
#pragma once

#include <cstdint>
#include <string>

#include "TextFields.h"

namespace gjj::cli {

struct LoanFields {
  // The texts as the readers left them: rewritten in normal form once read, as typed otherwise.
  std::string amount_text, months_text, rate_text;
  double amount = 0;
  std::int32_t months = 0;
  double rate = 0;
  // The first rejected field ("amount", "months" or "rate") and its message; empty when all read.
  std::string rejected_field;
  std::string message;
};

// Amount, months, rate in that order, one shared error flag, default -1 (all required). Throws
// EOverflow when rounding an amount or rate leaves the double range, as the calculator does.
//   ("100", "0360", " 5.15 ") -> 100, 360, 5.15; texts "100", "360", "5.15"
//   ("-1", "x", "y")          -> rejected_field "amount"; months and rate are not read
LoanFields ReadLoanFields(const std::string& amount, const std::string& months,
                          const std::string& rate);

}  // namespace gjj::cli

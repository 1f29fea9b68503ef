// The errors of the calculator's arithmetic and of its text-to-number conversions.
//
// Arithmetic is checked operation by operation (see CheckedMath.h) instead of through hardware
// traps, so no global floating-point state is ever changed. The texts are what the user reads
// in the error report.
#pragma once

#include <stdexcept>
#include <string>

namespace gjj {

// Base of the three arithmetic errors; what() is the text the error report shows.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A nonzero value divided by zero: "Floating point division by zero".
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

// Zero divided by zero, or another invalid operation: "Invalid floating point operation".
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// A result beyond the floating-point range: "Floating point overflow".
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// A text that is not a number of the expected kind. Readers turn it into the field message;
// the update check treats it as "no newer version".
//   ConvertError::NotInteger("abc").what() -> "'abc' is not a valid integer value"
//   ConvertError::NotFloat("abc").what()   -> "'abc' is not a valid floating point value"
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static EConvertError NotInteger(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
  }
  static EConvertError NotFloat(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid floating point value");
  }
};

}  // namespace gjj

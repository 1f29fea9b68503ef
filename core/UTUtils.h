// The field readers and money text used by the calculator panel. Stateless; never instantiated.
#pragma once

#include <cstdint>
#include <string>

#include "FieldIo.h"

namespace gjj {

class TUtils {
 public:
  TUtils() = delete;

  // Shown under the first rejected field.
  static constexpr const char* kFieldMessage = "请重新输入正确的数据!";

  // Reads one integer field. Does nothing while error_flag > 0. Otherwise sets it to 1, trims the
  // text and parses it; a blank text takes the default when it is >= 0. On success stores the
  // value, rewrites the field in plain decimal and sets the flag back to 0. On a bad, negative or
  // blank required entry: the label gets kFieldMessage, the field's text is selected and focused,
  // the flag stays 1, the value and the field's text are untouched.
  //   "0360" -> 360, field "360";  "$1F" -> 31, field "31";  "-5" -> rejected;  "12.0" -> rejected
  static void ReadIntField(IEditField& edit, IMessageLabel& label, std::int32_t default_value,
                           std::int32_t& value, std::int32_t& error_flag);

  // Reads one decimal field the same way; the stored value is RoundTo(2, x) and the field shows its
  // general text. A blank field with a default >= 0 stores the default unrounded.
  // Throws EOverflow (flag left at 1, field untouched, no message) when rounding leaves the range.
  //   " 3.256 " -> 3.26;  "2.675" -> 2.68;  "." -> 0;  "-0" -> 0;  "-0.001" -> rejected;  "1e400"
  //   -> rejected
  static void ReadFloatField(IEditField& edit, IMessageLabel& label, double default_value,
                             double& value, std::int32_t& error_flag);

  // RoundToDecimals with the current decimal separator's rules (digits >= 1).
  static double RoundTo(std::int32_t digits, double value);

  // Two-decimal money text with the current decimal separator.
  //   0.125 -> "0.13";  -0.004 -> "0.00";  1234567.891 -> "1234567.89";  1e17 ->
  //   "100000000000000000.00"
  static std::string MoneyText(double value);
};

}  // namespace gjj

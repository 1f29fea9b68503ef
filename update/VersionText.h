// The number in the publisher's version file.
#pragma once

#include <string_view>

namespace gjj {

// Reads the version file's bytes as one decimal number. The text ends at its first zero byte;
// the rest is the calculator's decimal text rule (ParseDecimalTextExtended): only code-32 blanks
// around it, an optional sign, digits with `decimal_sep`, an optional exponent, nothing else.
// Throws EConvertError::NotFloat with the text when it is not a number or leaves the extended
// range.
//   "1.5" -> 1.5;  " +1.5e0 " -> 1.5;  "1.5\0xyz" -> 1.5;  "1.5\r\n" throws;  "\xEF\xBB\xBF" "1.5"
//   throws
long double ParseVersionText(std::string_view body, char decimal_sep);

}  // namespace gjj

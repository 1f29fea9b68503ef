// The number in the publisher's version file.
#pragma once

#include <string_view>

namespace gjj {

// Reads the version file's bytes as one decimal number. The text ends at its first zero byte;
// what comes before it must pass the calculator's decimal text rule (ParseDecimalTextExtended:
// code-32 blanks around, optional sign, digits with `decimal_sep`, optional exponent, nothing
// else). The zero byte is the only difference between the two rules, and that a number beyond
// the extended range is an infinity of its sign: a huge version number is newer, not garbage.
// Throws EConvertError::NotFloat with the text before the zero byte when it is not a number.
//   "1.5" -> 1.5;  " +1.5e0 " -> 1.5;  "1.5\0xyz" -> 1.5;  "1e4999" -> inf
//   "1.5\r\n", "\t1.5", "1,5" (with "."), the UTF-8 byte-order mark before "1.5" -> throw
long double ParseVersionText(std::string_view body, char decimal_sep);

}  // namespace gjj

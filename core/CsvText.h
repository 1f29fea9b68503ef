// Quoting of one CSV field, shared by every CSV the calculator writes.
#pragma once

#include <string>
#include <string_view>

namespace gjj {

// The field as written between delimiters: quoted, with its quotes doubled, when it holds the
// delimiter ",", a quote or a line break; unchanged otherwise.
//   "6682.70" -> "6682.70";  "6682,70" -> "\"6682,70\"";  "say \"hi\"" -> "\"say \"\"hi\"\"\"";
//   "a\nb" -> "\"a\nb\""
std::string CsvField(std::string_view text);

}  // namespace gjj

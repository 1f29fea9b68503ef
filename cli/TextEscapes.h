// Quoting of texts for JSON, and their width on a terminal (CSV fields: CsvText.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gjj::cli {

// A JSON string literal with its quotes. Control characters become \n, \t... or \u00XX; bytes
// that are not valid UTF-8 become U+FFFD, so the result is always valid JSON.
//   R"(a"b\c)" -> R"("a\"b\\c")";  "\x01" -> R"("\u0001")";  "每期" -> "\"每期\""
std::string JsonString(std::string_view text);

// Terminal columns of a UTF-8 text: ASCII takes one, every other character two (the captions
// are CJK).
//   "123" -> 3;  "期次" -> 4
std::size_t DisplayWidth(std::string_view text);

}  // namespace gjj::cli

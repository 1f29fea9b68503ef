// The words of the command line and of the layer messages for a rejected household or quota
// table: one switch over the rules, so a new rule does not compile without its wording (-Wswitch).
#pragma once

#include <string>

#include "gjj/afford/AffordError.h"

namespace gjj::afford {

// Chinese text for the user, without the path (the caller names the field):
//   {kValue, kind kRatio}           -> "须为比例文本，如 \"0.40\"（最多六位小数，不大于 1000）"
//   {kStart, date 2025-02-29}       -> "2025-02-29 不存在：2025 年 2 月只有 28 天"
std::string FileWording(const AffordError& error);

// What a value of `kind` must be, as files and `set` write it.
std::string ValueKindWords(ValueKind kind);

}  // namespace gjj::afford

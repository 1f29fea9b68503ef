// The words of the command line and of the file readers for a rejected field: one switch over
// the rules, so a new rule does not compile without its wording (-Wswitch).
#pragma once

#include <string>

#include "gjj/planfile/FieldError.h"

namespace gjj::plan {

// Chinese text for the user. The rules of text that is not JSON begin with "第L行第C列：";
// a date rule given a day the calendar does not have says so:
//   {kStart, date 2023-02-29} -> "放款日（start）2023-02-29 不存在：2023 年 2 月只有 28 天"
//   {kStart, date 1989-12-31} -> "放款日（start）须为 1990-01-01 至 2100-12-31 之间的日期，…"
std::string FileWording(const FieldError& error);

// Why a day the calendar does not have is none: "2023 年 2 月只有 28 天", "一年只有 12 个月".
std::string MissingDayReason(Date d);

// "1990-01-01 至 2100-12-31": the date window of every file, in words.
std::string DateWindowText();

}  // namespace gjj::plan

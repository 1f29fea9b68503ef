// The three output formats of gjj-cli. Rows are written as they are computed and never held, so
// any term runs in constant memory.
//
// Each writer gets a cursor that has done its divisions and produced no row; the passes run on
// copies of it. A writer stops early once `out` has failed. An arithmetic error within the rows
// leaves what was written and propagates as EMathError; the JSON writer first ends its object
// with an "error" member, so its output stays one valid JSON object.
#pragma once

#include <string_view>

#include "LoanFields.h"
#include "OutputBuffer.h"
#include "Schedule.h"

namespace gjj::cli {

// The summary (每期月供 or 首月月供, 利息总额, 还款总额, 每月递减) above an aligned table of
// 期次 偿还本息 偿还利息 偿还本金 剩余本金. The summary comes from a first pass that keeps no rows.
void WriteTable(const ScheduleCursor& cursor, bool summary_only, OutputBuffer& out);

// A header row and one row per period; with summary_only a header and one summary row instead.
void WriteCsv(const ScheduleCursor& cursor, bool summary_only, OutputBuffer& out);

// {"fields":{...},"method":...,"rows":[[k,S,S,S,S],...],"summary":{...}} with the rows streamed
// before the summary; no "rows" with summary_only.
void WriteJson(const LoanFields& fields, const ScheduleCursor& cursor, bool summary_only,
               OutputBuffer& out);

// {"error":{"field":F,"message":M}}, without "field" when `field` is empty.
void WriteJsonError(std::string_view field, std::string_view message, OutputBuffer& out);

}  // namespace gjj::cli

// Plan files and rate files (JSON, UTF-8): reading with the path of the first bad field, and
// writing a plan back in the same format.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "gjj/plan/RateTable.h"
#include "gjj/planfile/FieldError.h"

namespace gjj::plan {

// The first problem met reading the text top to bottom, or the plan. The rate table decides
// whether a part has a published rate on its start date.
std::variant<Plan, FieldError> ReadPlanFile(std::string_view text, const RateTable& rates);

// A rate file ("format": "gjj-rates", "version": 1).
std::variant<RateTable, FieldError> ReadRateFile(std::string_view text);

// The plan as a plan file (UTF-8, no BOM, keys in the documented order, ends with a newline);
// ReadPlanFile(WritePlanFile(p)) gives p back.
std::string WritePlanFile(const Plan& plan);

}  // namespace gjj::plan

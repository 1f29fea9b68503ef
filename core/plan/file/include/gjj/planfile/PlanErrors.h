// Why a plan or a rate file was rejected: the path of the field and a message for people.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"

namespace gjj::plan {

struct FieldError {
  std::string field;    // "parts[1].amount", "events[0]", "" for malformed JSON
  std::string message;  // Chinese text for the user; malformed JSON begins with "第L行第C列："
};

// The checks that tie fields together, on a plan whose fields each passed their own rules:
// first_due after start and at most two months after it, a published rate on the start date for
// every LPR or provident part ("parts[K].rate"), event part indexes ("events[K].part"), rate
// events only on fixed parts and spread events only on LPR parts ("events[K].rate",
// "events[K].spread_bp"), event dates not after the part's due date number `months`
// ("events[K].date"). Every problem found, in the order of the plan's fields.
std::vector<FieldError> CrossCheckPlan(const Plan& plan, const RateTable& rates);

// The rules each field has on its own (ranges of amount, months, rates, spreads, dates in
// 1990..2100), for plans built in a program rather than read from a file.
std::vector<FieldError> CheckPlanFields(const Plan& plan);

}  // namespace gjj::plan

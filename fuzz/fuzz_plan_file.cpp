// The plan and rate file readers on any bytes: no crash, no hang, an error with a field and a
// message or a value; a plan read is one the checks accept, the engine computes, and
// WritePlanFile writes back to the same plan.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/planfile/PlanChecks.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanWording.h"

namespace {

using namespace gjj::plan;

const RateTable& ShippedTable() {
  static const RateTable table = [] {
    std::ifstream in(GJJ_SHIPPED_RATES, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto read = ReadRateFile(text);
    if (!std::holds_alternative<RateTable>(read)) std::abort();
    return std::get<RateTable>(read);
  }();
  return table;
}

void CheckPlan(std::string_view text) {
  const RateTable& table = ShippedTable();
  const auto read = ReadPlanFile(text, table);
  if (const auto* error = std::get_if<FieldError>(&read)) {
    GJJ_FUZZ_CHECK(!FileWording(*error).empty());
    return;
  }
  const Plan& plan = std::get<Plan>(read);
  GJJ_FUZZ_CHECK(CheckPlanFields(plan).empty());
  GJJ_FUZZ_CHECK(CrossCheckPlan(plan, table).empty());
  const std::string written = WritePlanFile(plan);
  const auto back = ReadPlanFile(written, table);
  GJJ_FUZZ_CHECK(std::holds_alternative<Plan>(back));
  GJJ_FUZZ_CHECK(std::get<Plan>(back) == plan);
  // A plan the reader accepts is one the engine can compute.
  try {
    const PlanResult result = RunPlan(plan, table);
    GJJ_FUZZ_CHECK(result.parts.size() == plan.parts.size());
  } catch (const std::invalid_argument&) {
    GJJ_FUZZ_CHECK(false);
  }
}

void CheckRates(std::string_view text) {
  const auto read = ReadRateFile(text);
  if (const auto* error = std::get_if<FieldError>(&read)) {
    GJJ_FUZZ_CHECK(!FileWording(*error).empty());
    return;
  }
  for (const auto& entries : std::get<RateTable>(read).series)
    for (std::size_t i = 1; i < entries.size(); ++i)
      GJJ_FUZZ_CHECK(entries[i - 1].effective < entries[i].effective);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckPlan(text);
  CheckRates(text);
  return 0;
}

#include "PlanCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>

#include "ExitCodes.h"
#include "PlanWriters.h"
#include "SystemErrors.h"
#include "TextFile.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/planfile/PlanEdits.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanWording.h"
#include "gjj/rates/RateLayers.h"

namespace gjj::cli {
namespace {

CommandOutput Rejected(const PlanOptions& options, const std::string& field,
                       const std::string& message) {
  if (options.format == OutputFormat::kJson)
    return {kFieldRejected, PlanErrorJson(field, message), ""};
  return {kFieldRejected, "", field.empty() ? message : field + ": " + message};
}

// The plan file read, computed and written with `table`.
CommandOutput ComputePlan(const PlanOptions& options, const plan::RateTable& table,
                          const PlanCompute& compute) {
  const bool from_stdin = options.file == "-";
  auto text = from_stdin ? ReadTextFd(STDIN_FILENO, plan::rules::kMaxFileBytes)
                         : ReadTextFile(options.file, plan::rules::kMaxFileBytes);
  if (const auto* problem = std::get_if<FileProblem>(&text)) {
    const std::string name = from_stdin ? "标准输入" : " “" + options.file + "”";
    return Rejected(options, "", "无法读取" + name + "：" + problem->reason);
  }
  auto read = plan::ReadPlanFile(std::get<std::string>(text), table);
  if (const auto* error = std::get_if<plan::FieldError>(&read))
    return Rejected(options, plan::ToString(error->path), plan::FileWording(*error));
  const plan::Plan& plan = std::get<plan::Plan>(read);

  plan::PlanResult result;
  try {
    result = compute(plan, table);
  } catch (const std::bad_alloc&) {
    return {kSoftware, "", OutOfMemoryText()};
  } catch (const std::exception& e) {
    return {kSoftware, "", std::string("internal error computing the plan: ") + e.what()};
  }
  const PlanView view{options.yearly, options.rows};
  switch (options.format) {
    case OutputFormat::kJson:
      return {kOk, PlanJson(result, view), ""};
    case OutputFormat::kCsv:
      return {kOk, PlanCsv(result, view), ""};
    case OutputFormat::kTable:
      break;
  }
  return {kOk, PlanTable(plan, result, view), ""};
}

// --verbose: the layers read, lowest first, and where the latest entry came from.
std::vector<std::string> LayerNotes(const plan::LayeredRates& layered) {
  std::vector<std::string> notes;
  for (const plan::RateLayer& layer : layered.read)
    notes.push_back("利率表（" + plan::RateLayerLabel(layer.kind) + "）：" + layer.path.string());
  if (layered.latest) notes.push_back(plan::LatestEntryNote(*layered.latest));
  return notes;
}

}  // namespace

RatePlaces ProcessRatePlaces() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return {ec ? std::filesystem::path() : exe.parent_path(), std::getenv("XDG_DATA_HOME"),
          std::getenv("HOME")};
}

plan::PlanResult EvaluatedPlan(const plan::Plan& plan, const plan::RateTable& rates) {
  const plan::Evaluation evaluation = plan::Evaluate(plan, rates);
  if (!evaluation.errors.empty()) {
    const plan::FieldError& error = evaluation.errors.front();
    throw std::logic_error("the plan read fails its checks: " + plan::ToString(error.path) + ": " +
                           plan::FileWording(error));
  }
  return *evaluation.result;
}

std::vector<plan::RateLayer> RateLayersFor(const std::optional<std::string>& given,
                                           const RatePlaces& places) {
  if (given) return {{*given, false, plan::RateLayerKind::kGiven}};
  return plan::StandardRateLayers(places.program_dir, plan::kInstalledRatesPath,
                                  places.xdg_data_home, places.home);
}

CommandOutput RunPlanCommand(const PlanOptions& options, const RatePlaces& places,
                             const PlanCompute& compute) {
  auto rates = plan::ReadRateLayers(RateLayersFor(options.rates, places));
  if (const auto* error = std::get_if<plan::RateLayerError>(&rates))
    return Rejected(options, plan::ToString(error->error.path), plan::RateLayerErrorText(*error));
  const plan::LayeredRates& layered = std::get<plan::LayeredRates>(rates);
  CommandOutput output = ComputePlan(options, layered.table, compute);
  if (options.verbose) output.notes = LayerNotes(layered);
  return output;
}

}  // namespace gjj::cli

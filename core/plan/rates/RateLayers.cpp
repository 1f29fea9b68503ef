#include "gjj/rates/RateLayers.h"

#include <optional>

#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::plan {

const char* const kInstalledRatesPath = GJJ_RATES_INSTALL_PATH;

namespace {
std::string Named(const std::filesystem::path& path) {
  return "利率表 “" + path.string() + "”：";
}
}  // namespace

std::string RateLayerErrorText(const RateLayerError& error) {
  return Named(error.path) + FileWording(error.error);
}

std::string RateLayerLabel(RateLayerKind kind) {
  switch (kind) {
    case RateLayerKind::kShipped:
      return "内置";
    case RateLayerKind::kDownloaded:
      return "网络";
    case RateLayerKind::kUser:
      return "用户文件";
    case RateLayerKind::kGiven:
      break;
  }
  return "指定文件";
}

std::string LatestEntryNote(const LatestEntry& latest) {
  return "利率表更新至 " + DateText(latest.date) + "（" + RateLayerLabel(latest.from) + "）";
}

std::variant<LayeredRates, RateLayerError> ReadRateLayers(const std::vector<RateLayer>& layers,
                                                          FileKinds kinds, BadLayers bad) {
  LayeredRates result;
  const auto use = [&](const RateLayer& layer,
                       const std::string& text) -> std::optional<FieldError> {
    auto table = ReadRateFile(text);
    if (auto* error = std::get_if<FieldError>(&table)) return std::move(*error);
    const RateTable& read = std::get<RateTable>(table);
    // Equal dates: the upper layer's entry is the one in force.
    if (const auto until = read.KnownUntil();
        until && (!result.latest || *until >= result.latest->date))
      result.latest = LatestEntry{*until, layer.kind};
    result.table = MergeRates(result.table, read);
    result.read.push_back(layer);
    return std::nullopt;
  };
  const auto unreadable = [](const FileProblem& problem) {
    return FieldError{.rule = Rule::kUnreadable, .text = problem.reason};
  };
  for (auto& problem :
       ReadLayers<FieldError>(layers, rules::kMaxFileBytes, kinds, bad, use, unreadable)) {
    RateLayerError error{std::move(problem.path), std::move(problem.problem)};
    if (bad == BadLayers::kStop) return error;
    result.left_out.push_back(std::move(error));
  }
  return result;
}

std::vector<RateLayer> StandardRateLayers(const std::filesystem::path& program_dir,
                                          const std::filesystem::path& installed,
                                          const char* xdg_data_home, const char* home) {
  std::vector<RateLayer> layers;
  layers.push_back(
      {ShippedFile(program_dir, installed, "rates.json"), false, RateLayerKind::kShipped});
  if (const std::filesystem::path data = XdgDataFolder(xdg_data_home, home); !data.empty()) {
    layers.push_back({data / "rates-downloaded.json", true, RateLayerKind::kDownloaded});
    layers.push_back({data / "rates.json", true, RateLayerKind::kUser});
  }
  return layers;
}

}  // namespace gjj::plan

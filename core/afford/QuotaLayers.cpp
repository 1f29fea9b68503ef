/*
 * Builds one quota table from a stack of data layers: the shipped file, then the user's file when
 * a data folder is found. Each layer is parsed by ReadQuotaFile and merged over the result so far
 * by MergeQuota, so a later layer overrides an earlier one. The first problem stops the read with
 * that layer's path. The lowest layer read must give the national block.
 */
#include "gjj/afford/QuotaLayers.h"

#include <optional>

#include "gjj/afford/AffordFileWording.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj::afford {

const char* const kInstalledQuotaPath = GJJ_QUOTA_INSTALL_PATH;

std::string QuotaLayerErrorText(const QuotaLayerError& error) {
  // The layer's path is put before the worded error, so the user sees which file failed.
  return "额度规则表 “" + error.path.string() + "”：" + FileWording(error.error);
}

QuotaTable MergeQuota(const QuotaTable& base, const QuotaTable& overlay) {
  QuotaTable merged = base;
  // Both national forms are replaced together. An undated overlay over a dated base empties
  // dated_national, so NationalOn then uses the undated block.
  if (overlay.national_given) {
    merged.national = overlay.national;
    merged.dated_national = overlay.dated_national;
    merged.national_given = true;
  }
  // A caption above replaces the one below, tag by tag.
  for (const auto& [tag, caption] : overlay.captions) merged.captions[tag] = caption;
  // Cities are replaced whole by name, rules included, and never merged rule by rule; new names
  // are appended in the overlay's order.
  for (const City& city : overlay.cities) {
    bool replaced = false;
    for (City& c : merged.cities)
      if (c.name == city.name) {
        c = city;
        replaced = true;
      }
    if (!replaced) merged.cities.push_back(city);
  }
  return merged;
}

std::variant<QuotaLayers, QuotaLayerError> ReadQuotaLayers(const std::vector<DataLayer>& layers,
                                                           FileKinds kinds) {
  QuotaLayers result;
  const auto use = [&](const DataLayer& layer,
                       const std::string& text) -> std::optional<AffordError> {
    auto table = ReadQuotaFile(text);
    if (auto* error = std::get_if<AffordError>(&table)) return std::move(*error);
    // Over the empty table the first layer comes out as read: its city names are unique.
    result.table = MergeQuota(result.table, std::get<QuotaTable>(table));
    result.read.push_back(layer);
    return std::nullopt;
  };
  const auto unreadable = [](const FileProblem& problem) {
    return AffordError{.rule = Rule::kUnreadable, .text = problem.reason};
  };
  auto problems = ReadLayers<AffordError>(layers, plan::rules::kMaxFileBytes, kinds,
                                          BadLayers::kStop, use, unreadable);
  // Only the first problem is reported.
  if (!problems.empty()) return QuotaLayerError{problems[0].path, problems[0].problem};
  // The national block is what every household needs: the lowest layer read must give it.
  if (!result.table.national_given && !result.read.empty())
    return QuotaLayerError{
        // The error points at the lowest layer read, the one that had to give the block.
        result.read.front().path,
        AffordError{.rule = Rule::kMissingKey, .path = DocPath{{"national"}}, .text = "national"}};
  return result;
}

std::vector<DataLayer> StandardQuotaLayers(const std::filesystem::path& program_dir,
                                           const std::filesystem::path& installed,
                                           const char* xdg_data_home, const char* home) {
  std::vector<DataLayer> layers;
  layers.push_back({ShippedFile(program_dir, installed, "quota.json"), false, LayerKind::kShipped});
  // The user layer comes after the shipped one so that it is merged over it, and it is added only
  // when XdgDataFolder returns a path.
  if (const std::filesystem::path data = XdgDataFolder(xdg_data_home, home); !data.empty())
    layers.push_back({data / "quota.json", true, LayerKind::kUser});
  return layers;
}

}  // namespace gjj::afford

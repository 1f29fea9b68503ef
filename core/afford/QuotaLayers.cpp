#include "gjj/afford/QuotaLayers.h"

#include <cerrno>

#include "gjj/afford/AffordFileWording.h"
#include "gjj/rates/TextFile.h"

namespace gjj::afford {

const char* const kInstalledQuotaPath = GJJ_QUOTA_INSTALL_PATH;

std::string QuotaLayerErrorText(const QuotaLayerError& error) {
  return "报价表 “" + error.path.string() + "”：" + FileWording(error.error);
}

QuotaTable MergeQuota(const QuotaTable& base, const QuotaTable& overlay) {
  QuotaTable merged = base;
  if (overlay.national_given) {
    merged.national = overlay.national;
    merged.national_given = true;
  }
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

std::variant<QuotaLayers, QuotaLayerError> ReadQuotaLayers(
    const std::vector<plan::RateLayer>& layers, plan::FileKinds kinds) {
  QuotaLayers result;
  for (const plan::RateLayer& layer : layers) {
    auto text = plan::ReadTextFile(layer.path, plan::kMaxFileBytes, kinds);
    if (const auto* problem = std::get_if<plan::FileProblem>(&text)) {
      if (layer.optional && (problem->error == ENOENT || problem->error == ENOTDIR)) continue;
      return QuotaLayerError{layer.path,
                             AffordError{.rule = Rule::kUnreadable, .text = problem->reason}};
    }
    auto table = ReadQuotaFile(std::get<std::string>(text));
    if (auto* error = std::get_if<AffordError>(&table)) return QuotaLayerError{layer.path, *error};
    // Over the empty table the first layer comes out as read: its city names are unique.
    result.table = MergeQuota(result.table, std::get<QuotaTable>(table));
    result.read.push_back(layer);
  }
  // The national block is what every household needs: the lowest layer read must give it.
  if (!result.table.national_given && !result.read.empty())
    return QuotaLayerError{
        result.read.front().path,
        AffordError{.rule = Rule::kMissingKey, .path = DocPath{{"national"}}, .text = "national"}};
  return result;
}

std::vector<plan::RateLayer> StandardQuotaLayers(const std::filesystem::path& program_dir,
                                                 const std::filesystem::path& installed,
                                                 const char* xdg_data_home, const char* home) {
  std::vector<plan::RateLayer> layers;
  layers.push_back({plan::ShippedFile(program_dir, installed, "quota.json"), false,
                    plan::RateLayerKind::kShipped});
  const std::filesystem::path data_home =
      plan::XdgFolder(xdg_data_home, home, std::filesystem::path(".local") / "share");
  if (!data_home.empty())
    layers.push_back({data_home / "gjj" / "quota.json", true, plan::RateLayerKind::kUser});
  return layers;
}

}  // namespace gjj::afford

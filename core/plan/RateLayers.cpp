#include "RateLayers.h"

#include <cerrno>
#include <system_error>

#include "PlanFile.h"
#include "TextFile.h"

namespace gjj::plan {

const char* const kInstalledRatesPath = GJJ_RATES_INSTALL_PATH;

namespace {
std::string Named(const std::filesystem::path& path) {
  return "利率表 “" + path.string() + "”：";
}
}  // namespace

std::variant<LayeredRates, RateLayerError> ReadRateLayers(const std::vector<RateLayer>& layers) {
  LayeredRates result;
  for (const RateLayer& layer : layers) {
    auto text = ReadTextFile(layer.path, kMaxFileBytes);
    if (const auto* problem = std::get_if<FileProblem>(&text)) {
      if (layer.optional && (problem->error == ENOENT || problem->error == ENOTDIR)) continue;
      return RateLayerError{layer.path,
                            FieldError{"", Named(layer.path) + "无法读取：" + problem->reason}};
    }
    auto table = ReadRateFile(std::get<std::string>(text));
    if (auto* error = std::get_if<FieldError>(&table)) {
      return RateLayerError{
          layer.path, FieldError{std::move(error->field), Named(layer.path) + error->message}};
    }
    result.table = MergeRates(result.table, std::get<RateTable>(table));
    result.read.push_back(layer.path);
  }
  return result;
}

std::vector<RateLayer> StandardRateLayers(const std::filesystem::path& program_dir,
                                          const std::filesystem::path& installed,
                                          const char* xdg_data_home, const char* home) {
  std::vector<RateLayer> layers;
  const std::filesystem::path beside = program_dir / ".." / "share" / "gjj" / "rates.json";
  std::error_code ec;
  layers.push_back({!program_dir.empty() && std::filesystem::exists(beside, ec)
                        ? beside.lexically_normal()
                        : installed,
                    false});
  std::filesystem::path data_home;
  if (xdg_data_home != nullptr && std::filesystem::path(xdg_data_home).is_absolute())
    data_home = xdg_data_home;
  else if (home != nullptr && home[0] != '\0')
    data_home = std::filesystem::path(home) / ".local" / "share";
  if (!data_home.empty()) layers.push_back({data_home / "gjj" / "rates.json", true});
  return layers;
}

}  // namespace gjj::plan

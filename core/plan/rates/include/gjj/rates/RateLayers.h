// Where the rate table comes from: layers of rate files, each one's entries replacing or adding to
// those below it. Standard layers: the table shipped with the program, then the table the
// background fetch downloaded, then the user's own file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "DataLayers.h"
#include "gjj/plan/RateTable.h"
#include "gjj/planfile/FieldError.h"

namespace gjj::plan {

// A rate layer is a data layer: the shipped table, the one the background fetch downloaded, the
// user's own file, or a file named for one run (gjj-cli plan --rates).
using RateLayer = DataLayer;
using RateLayerKind = LayerKind;

// How people see a layer: "内置", "网络", "用户文件", "指定文件".
std::string RateLayerLabel(RateLayerKind kind);

// The latest effective date of a table and the layer that gave it: the topmost layer holding an
// entry of that date.
struct LatestEntry {
  Date date;
  RateLayerKind from = RateLayerKind::kShipped;
  friend bool operator==(const LatestEntry&, const LatestEntry&) = default;
};

// "利率表更新至 2026-06-22（网络）"
std::string LatestEntryNote(const LatestEntry& latest);

// A layer that could not be used: its file and the first problem in it (Rule::kUnreadable, at the
// root, when the file could not be read at all).
struct RateLayerError {
  std::filesystem::path path;
  FieldError error;
};

struct LayeredRates {
  RateTable table;
  std::vector<RateLayer> read;           // the layers read, lowest first
  std::optional<LatestEntry> latest;     // nullopt for an empty table
  std::vector<RateLayerError> left_out;  // BadLayers::kLeaveOut: the layers that could not be used
};

// The problem worded with its file first: "利率表 “/x/rates.json”：…".
std::string RateLayerErrorText(const RateLayerError& error);

// Reads the layers bottom to top and merges them (MergeRates). A window reads regular files only
// (FileKinds): a pipe or device in place of a layer is an error, never a wait. With
// BadLayers::kStop the first layer that cannot be used is the answer; with kLeaveOut it is left
// out, listed in LayeredRates::left_out, and the layers above it are read.
std::variant<LayeredRates, RateLayerError> ReadRateLayers(const std::vector<RateLayer>& layers,
                                                          FileKinds kinds = FileKinds::kAny,
                                                          BadLayers bad = BadLayers::kStop);

// Where the build installs the shipped table (<datadir>/gjj/rates.json).
extern const char* const kInstalledRatesPath;

// The standard layers. The shipped table is <program_dir>/../share/gjj/rates.json when that
// exists (a build tree, or an installation moved elsewhere), else `installed`; then, in the XDG
// data folder ($XDG_DATA_HOME, else ~/.local/share) under gjj/, the downloaded table
// rates-downloaded.json and the user's rates.json, both optional and left out without a home.
// The environment's values are passed in.
std::vector<RateLayer> StandardRateLayers(const std::filesystem::path& program_dir,
                                          const std::filesystem::path& installed,
                                          const char* xdg_data_home, const char* home);

}  // namespace gjj::plan

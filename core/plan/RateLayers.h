// Where the rate table comes from: layers of rate files, each one's entries replacing or adding to
// those below it. Standard layers: the table shipped with the program, then the user's own file.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "PlanErrors.h"
#include "RateTable.h"

namespace gjj::plan {

struct RateLayer {
  std::filesystem::path path;
  bool optional = false;  // a file that does not exist is left out; one that exists must be good
};

struct LayeredRates {
  RateTable table;
  std::vector<std::filesystem::path> read;  // the files read, lowest layer first
};

// A layer that could not be used: its file and the first problem in it, the message beginning
// with the file ("利率表 “/x/rates.json”：…"); field "" when the file could not be read at all.
struct RateLayerError {
  std::filesystem::path path;
  FieldError error;
};

// Reads the layers bottom to top and merges them (MergeRates).
std::variant<LayeredRates, RateLayerError> ReadRateLayers(const std::vector<RateLayer>& layers);

// Where the build installs the shipped table (<datadir>/gjj/rates.json).
extern const char* const kInstalledRatesPath;

// The standard layers. The shipped table is <program_dir>/../share/gjj/rates.json when that
// exists (a build tree, or an installation moved elsewhere), else `installed`; the user's file is
// $XDG_DATA_HOME/gjj/rates.json, or ~/.local/share/gjj/rates.json when XDG_DATA_HOME is unset,
// empty or relative, and none without a home. The environment's values are passed in.
std::vector<RateLayer> StandardRateLayers(const std::filesystem::path& program_dir,
                                          const std::filesystem::path& installed,
                                          const char* xdg_data_home, const char* home);

}  // namespace gjj::plan

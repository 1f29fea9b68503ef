// Where the quota table comes from, layered like the rate table: the table shipped with the
// program, then the user's own file in the XDG data folder; a file named for one run (--quota)
// replaces both. An upper layer's national block replaces the one below (a layer may leave it
// out; the lowest must give it), its cities replace the cities of the same name below (whole,
// with their rule histories) or are added, and its captions replace those of the same tag.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "DataLayers.h"
#include "gjj/afford/QuotaFile.h"

namespace gjj::afford {

struct QuotaLayers {
  QuotaTable table;
  std::vector<DataLayer> read;  // the layers read, lowest first
};

struct QuotaLayerError {
  std::filesystem::path path;
  AffordError error;
};

// "额度规则表 “/x/quota.json”：…", without the field path (its callers name the field).
std::string QuotaLayerErrorText(const QuotaLayerError& error);

QuotaTable MergeQuota(const QuotaTable& base, const QuotaTable& overlay);

std::variant<QuotaLayers, QuotaLayerError> ReadQuotaLayers(const std::vector<DataLayer>& layers,
                                                           FileKinds kinds = FileKinds::kAny);

// Where the build installs the shipped table (<datadir>/gjj/quota.json).
extern const char* const kInstalledQuotaPath;

// The shipped table (<program_dir>/../share/gjj/quota.json when that exists, else `installed`),
// then the optional $XDG_DATA_HOME/gjj/quota.json (else ~/.local/share), left out without a home.
std::vector<DataLayer> StandardQuotaLayers(const std::filesystem::path& program_dir,
                                           const std::filesystem::path& installed,
                                           const char* xdg_data_home, const char* home);

}  // namespace gjj::afford

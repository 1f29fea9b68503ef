// Asks the publisher's web site whether a newer version of the calculator exists.
#pragma once

#include <cstdint>
#include <string>

#include "HttpFetch.h"

namespace gjj {

class TAutoUpdate {
 public:
  TAutoUpdate() = delete;

  // Fetches the version file at `url` and compares its number with `running_version`: 1 when the
  // published number is strictly higher, 0 when it is not or when the download fails in any way.
  // A body that is not a number (the decimal separator of the current regional settings) throws
  // EConvertError; a number beyond any range is newer when positive. Tests pass shorter limits.
  static std::int32_t CheckNewVersion(const std::string& url, double running_version,
                                      const HttpLimits& limits = {});
};

}  // namespace gjj

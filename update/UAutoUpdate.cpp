#include "UAutoUpdate.h"

#include "Separators.h"
#include "VersionText.h"

namespace gjj {

std::int32_t TAutoUpdate::CheckNewVersion(const std::string& url, double running_version,
                                          const HttpLimits& limits) {
  const auto body = HttpGetBody(url, limits);
  if (!body) return 0;
  const long double published = ParseVersionText(*body, CurrentSeparators().decimal);
  // Stored as a double, the nearest value; beyond the double range that is an infinity of the
  // number's sign, which compares as it should.
  const auto version = static_cast<double>(published);
  return running_version >= version ? 0 : 1;
}

}  // namespace gjj

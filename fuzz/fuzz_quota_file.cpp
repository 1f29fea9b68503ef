// The quota file reader on any bytes: no crash, no hang, an error with a message or a value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gjj::afford;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = ReadQuotaFile(text);
  if (const auto* issue = std::get_if<AffordError>(&read)) {
    GJJ_FUZZ_CHECK(!FileWording(*issue).empty());
    return 0;
  }
  for (const City& city : std::get<QuotaTable>(read).cities)
    for (std::size_t i = 1; i < city.rules.size(); ++i)
      GJJ_FUZZ_CHECK(city.rules[i - 1].effective < city.rules[i].effective);
  return 0;
}

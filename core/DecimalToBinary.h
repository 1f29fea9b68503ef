// Exact decimal -> binary floating point, without the C locale. The number library's parsers and
// the rounding of RoundToDecimals both end here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gjj::detail {

// Converts +/-0.D1D2...Dn x 10^exponent to the nearest double (ties to even). `digits` holds only
// '0'..'9' with no leading zero; empty means zero. nullopt when the magnitude rounds beyond the
// largest double; a magnitude below the smallest subnormal gives a signed zero.
//   (false, "2675", 1) -> 2.675;  (true, "", 0) -> -0.0;  (false, "18", 309) -> nullopt
std::optional<double> DecimalToDouble(bool negative, std::string_view digits,
                                      std::int64_t exponent);

// The same for the extended format (long double); results below its normal range give zero.
std::optional<long double> DecimalToLongDouble(bool negative, std::string_view digits,
                                               std::int64_t exponent);

}  // namespace gjj::detail

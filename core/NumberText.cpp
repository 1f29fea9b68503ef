// Placeholder bodies; the rules are being written.
#include "NumberText.h"

namespace gjj {
std::string_view TrimControl(std::string_view text) { return text; }
std::optional<std::int32_t> ParseIntText(std::string_view) { return std::nullopt; }
std::optional<long double> ParseDecimalTextExtended(std::string_view, char) { return std::nullopt; }
std::optional<double> ParseDecimalText(std::string_view, char) { return std::nullopt; }
DecimalDigits DecimalExpansion(long double, int) { return {}; }
std::string GeneralText(double, char) { return {}; }
std::string PatternText(long double, int, char) { return {}; }
std::string FixedText2(double, char) { return {}; }
double RoundToDecimals(int, double x) { return x; }
}  // namespace gjj

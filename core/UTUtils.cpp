// Placeholder bodies; the readers are being written.
#include "UTUtils.h"

namespace gjj {
void TUtils::ReadIntField(IEditField&, IMessageLabel&, std::int32_t, std::int32_t&, std::int32_t&) {}
void TUtils::ReadFloatField(IEditField&, IMessageLabel&, double, double&, std::int32_t&) {}
double TUtils::RoundTo(std::int32_t, double value) { return value; }
std::string TUtils::MoneyText(double) { return {}; }
}  // namespace gjj

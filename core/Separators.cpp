#include "Separators.h"

#include <atomic>

namespace gjj {
namespace {
std::atomic<char> g_decimal{'.'};
std::atomic<char> g_thousands{','};
}  // namespace

Separators CurrentSeparators() {
  return Separators{g_decimal.load(std::memory_order_relaxed),
                    g_thousands.load(std::memory_order_relaxed)};
}

void SetCurrentSeparators(Separators separators) {
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  // A blank, control or non-ASCII decimal separator could not be typed back or told from the
  // digits' surroundings; a space still groups thousands legibly.
  const bool decimal_ok = byte(separators.decimal) >= 0x21 && byte(separators.decimal) <= 0x7E;
  const bool thousands_ok =
      byte(separators.thousands) >= 0x20 && byte(separators.thousands) <= 0x7E;
  g_decimal.store(decimal_ok ? separators.decimal : '.', std::memory_order_relaxed);
  g_thousands.store(thousands_ok ? separators.thousands : ',', std::memory_order_relaxed);
}

}  // namespace gjj

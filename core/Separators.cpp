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
  g_decimal.store(separators.decimal != 0 ? separators.decimal : '.', std::memory_order_relaxed);
  g_thousands.store(separators.thousands, std::memory_order_relaxed);
}

}  // namespace gjj

// Money as the windows show it: the money text of the number rules as a QString.
#pragma once

#include <QString>

#include "UTUtils.h"

namespace gjj {

inline QString MoneyQText(double value) {
  return QString::fromStdString(TUtils::MoneyText(value));
}

}  // namespace gjj

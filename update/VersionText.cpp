#include "VersionText.h"

#include <string>

#include "FloatErrors.h"
#include "NumberText.h"

namespace gjj {

long double ParseVersionText(std::string_view body, char decimal_sep) {
  // The body is a byte string, but it is read as a C string: a zero byte ends it.
  const std::string_view text = body.substr(0, body.find('\0'));
  if (const auto value = ParseDecimalTextUnbounded(text, decimal_sep)) {
    return *value;
  }
  throw EConvertError::NotFloat(std::string(text));
}

}  // namespace gjj

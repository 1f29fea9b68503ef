// The decimal text rule and ReadFloatField on any bytes, with both separators: no crash; a stored
// field, read again, gives the same value and the same text; a rejected field is left as typed;
// the rounding overflow leaves the field alone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "FloatErrors.h"
#include "FuzzSupport.h"
#include "NumberText.h"
#include "Separators.h"
#include "UTUtils.h"

namespace {

using gjj::TUtils;
using gjj::fuzz::FakeEdit;
using gjj::fuzz::FakeLabel;

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Returns false when the read overflowed in the rounding step.
bool Read(FakeEdit& edit, FakeLabel& label, double default_value, double& value,
          std::int32_t& flag) {
  try {
    TUtils::ReadFloatField(edit, label, default_value, value, flag);
    return true;
  } catch (const gjj::EOverflow&) {
    return false;
  }
}

void ReadTwice(const std::string& typed, char sep) {
  FakeEdit edit(typed);
  FakeLabel label;
  double value = -7;
  std::int32_t flag = 0;
  if (!Read(edit, label, -1, value, flag)) {
    // Only a 15-digit text beyond the double range overflows; the field stays as it was.
    const auto parsed = gjj::ParseDecimalText(gjj::TrimControl(typed), sep);
    GJJ_FUZZ_CHECK(parsed && *parsed >= 1.7976931348623151e308);
    GJJ_FUZZ_CHECK(flag == 1 && value == -7);
    GJJ_FUZZ_CHECK(edit.text() == typed && edit.set_text_calls == 0 && edit.focus_calls == 0);
    GJJ_FUZZ_CHECK(label.set_text_calls == 0);
    return;
  }
  if (flag != 0) {
    gjj::fuzz::CheckRejected(edit, label, typed, flag, TUtils::kFieldMessage);
    GJJ_FUZZ_CHECK(value == -7);
    return;
  }
  gjj::fuzz::CheckStored(edit, label, flag);
  GJJ_FUZZ_CHECK(std::isfinite(value) && value >= 0 && !std::signbit(value));
  GJJ_FUZZ_CHECK(edit.text() == gjj::GeneralText(value, sep));
  GJJ_FUZZ_CHECK(SameBits(gjj::RoundToDecimals(2, value), value));

  const std::string shown = edit.text();
  FakeEdit again(shown);
  FakeLabel again_label;
  double again_value = -7;
  std::int32_t again_flag = 0;
  GJJ_FUZZ_CHECK(Read(again, again_label, -1, again_value, again_flag));
  gjj::fuzz::CheckStored(again, again_label, again_flag);
  GJJ_FUZZ_CHECK(SameBits(again_value, value));
  GJJ_FUZZ_CHECK(again.text() == shown);
}

// The extended and the double reading accept the same texts, up to their ranges, and agree to
// within the one rounding that narrowing adds.
void CheckBothWidths(const std::string& text, char sep) {
  const auto narrow = gjj::ParseDecimalText(text, sep);
  const auto wide = gjj::ParseDecimalTextExtended(text, sep);
  if (narrow) {
    GJJ_FUZZ_CHECK(wide.has_value());
    GJJ_FUZZ_CHECK(std::isfinite(*narrow));
    const double narrowed = static_cast<double>(*wide);
    const double inf = std::numeric_limits<double>::infinity();
    GJJ_FUZZ_CHECK(narrowed == *narrow || std::nextafter(*narrow, inf) == narrowed ||
                   std::nextafter(*narrow, -inf) == narrowed);
  } else if (wide) {
    GJJ_FUZZ_CHECK(std::fabs(*wide) > 1.7976931348623157e308L);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The same number written with either separator reads the same.
  if (text.find(',') == std::string::npos) {
    std::string comma = text;
    for (char& c : comma) {
      if (c == '.') c = ',';
    }
    const auto point_value = gjj::ParseDecimalText(text, '.');
    const auto comma_value = gjj::ParseDecimalText(comma, ',');
    GJJ_FUZZ_CHECK(point_value.has_value() == comma_value.has_value());
    if (point_value) GJJ_FUZZ_CHECK(SameBits(*point_value, *comma_value));
  }

  for (const char sep : {'.', ','}) {
    gjj::SetCurrentSeparators({sep, sep == '.' ? ',' : '.'});
    CheckBothWidths(text, sep);
    ReadTwice(text, sep);
  }
  return 0;
}

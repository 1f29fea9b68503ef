// The integer text rule and ReadIntField on any bytes: no crash; a stored field, read again,
// gives the same value and the same text; a rejected field is left exactly as typed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "NumberText.h"
#include "Separators.h"
#include "UTUtils.h"

namespace {

using gjj::TUtils;
using gjj::fuzz::FakeEdit;
using gjj::fuzz::FakeLabel;

void ReadTwice(const std::string& typed, std::int32_t default_value) {
  FakeEdit edit(typed);
  FakeLabel label;
  std::int32_t value = -7;
  std::int32_t flag = 0;
  TUtils::ReadIntField(edit, label, default_value, value, flag);
  if (flag != 0) {
    gjj::fuzz::CheckRejected(edit, label, typed, flag, TUtils::kFieldMessage);
    GJJ_FUZZ_CHECK(value == -7);
    return;
  }
  gjj::fuzz::CheckStored(edit, label, flag);
  GJJ_FUZZ_CHECK(value >= 0);
  GJJ_FUZZ_CHECK(edit.text() == std::to_string(value));

  const std::string shown = edit.text();
  FakeEdit again(shown);
  FakeLabel again_label;
  std::int32_t again_value = -7;
  std::int32_t again_flag = 0;
  TUtils::ReadIntField(again, again_label, -1, again_value, again_flag);
  gjj::fuzz::CheckStored(again, again_label, again_flag);
  GJJ_FUZZ_CHECK(again_value == value);
  GJJ_FUZZ_CHECK(again.text() == shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Leading blanks are skipped, trailing ones are not: both must agree with the plain text.
  const auto parsed = gjj::ParseIntText(text);
  GJJ_FUZZ_CHECK(gjj::ParseIntText(" " + text) == parsed);
  if (parsed) {
    GJJ_FUZZ_CHECK(!gjj::ParseIntText(text + " "));
    GJJ_FUZZ_CHECK(gjj::ParseIntText(std::to_string(*parsed)) == parsed);
  }

  for (const char sep : {'.', ','}) {
    gjj::SetCurrentSeparators({sep, sep == '.' ? ',' : '.'});
    ReadTwice(text, -1);
    ReadTwice(text, 240);
  }
  return 0;
}

// What the fuzz targets share: fake widgets for the readers and an assertion that aborts, so a
// broken property is a finding just like a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FakeFields.h"
#include "FieldIo.h"

#define GJJ_FUZZ_CHECK(cond)                                                             \
  do {                                                                                   \
    if (!(cond)) {                                                                       \
      std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace gjj::fuzz {

using testing_support::FakeEdit;
using testing_support::FakeLabel;

// A rejected field: message shown, text selected and focused once, text and flag as they were.
inline void CheckRejected(const FakeEdit& edit, const FakeLabel& label, const std::string& typed,
                          int flag, const char* message) {
  GJJ_FUZZ_CHECK(flag == 1);
  GJJ_FUZZ_CHECK(label.text() == message);
  GJJ_FUZZ_CHECK(label.set_text_calls == 1);
  GJJ_FUZZ_CHECK(edit.text() == typed);
  GJJ_FUZZ_CHECK(edit.set_text_calls == 0);
  GJJ_FUZZ_CHECK(edit.select_all_calls == 1 && edit.focus_calls == 1);
}

// A field that was read: no message, no focus, text rewritten once.
inline void CheckStored(const FakeEdit& edit, const FakeLabel& label, int flag) {
  GJJ_FUZZ_CHECK(flag == 0);
  GJJ_FUZZ_CHECK(label.set_text_calls == 0);
  GJJ_FUZZ_CHECK(edit.set_text_calls == 1);
  GJJ_FUZZ_CHECK(edit.select_all_calls == 0 && edit.focus_calls == 0);
}

}  // namespace gjj::fuzz

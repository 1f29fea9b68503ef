// Runs a helper program and waits for it, for a limited time: the update thread's way to the
// fetch helper.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gjj {

struct HelperRun {
  enum class End {
    kExited,      // ended by itself; `status` is its exit status
    kSignalled,   // ended by a signal (a crash); `status` is the signal
    kTimedOut,    // still running at the limit, so ended (SIGKILL)
    kNotStarted,  // could not be started; `reason` says why
  };
  End end = End::kNotStarted;
  int status = 0;
  std::string out;  // its standard output, up to the cap
  std::string reason;
};

// Starts `program` with `args` (its standard input empty, its standard error this process's, no
// other open file), reads its standard output (keeping at most `max_out` bytes) and waits until
// it ends or `limit` has passed, when it is killed. Safe from any thread; never throws.
HelperRun RunHelper(const std::filesystem::path& program, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit, std::size_t max_out = 64 * 1024) noexcept;

// The fetch helper, gjj-fetch: beside the running program (installed and as built), else where
// this build put it (programs elsewhere in the build tree); nullopt when neither place has it.
std::optional<std::filesystem::path> FetchHelperPath();

}  // namespace gjj

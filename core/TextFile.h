// Reading a data file whole (a plan, a rate or quota table, a household), with a cap on its size,
// so a device or a huge file cannot make the reader hang or run out of memory.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace gjj {

struct FileProblem {
  int error = 0;       // errno, or kNotRegularFile
  std::string reason;  // Chinese: "文件不存在", "没有读取权限"
};

// FileProblem::error for a pipe, device or socket refused by FileKinds::kRegularOnly.
inline constexpr int kNotRegularFile = -1;

// Which files a reader takes. A window must never wait on a file: it reads regular files only,
// which never block. Pipes stay open to the command line (`--rates <(...)`).
enum class FileKinds { kAny, kRegularOnly };

// At most `limit` + 1 bytes, so a reader refusing texts longer than `limit` sees that it is too
// long without the rest being read.
std::variant<std::string, FileProblem> ReadTextFile(const std::filesystem::path& path,
                                                    std::size_t limit,
                                                    FileKinds kinds = FileKinds::kAny);
// The same from an open descriptor (standard input).
std::variant<std::string, FileProblem> ReadTextFd(int fd, std::size_t limit);

}  // namespace gjj

// Reading a plan or rate file whole, with a cap on its size, so a device or a huge file cannot
// make the reader hang or run out of memory.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace gjj::plan {

struct FileProblem {
  int error = 0;        // errno
  std::string message;  // Chinese, with the path: "无法读取 “x.json”：文件不存在"
};

// At most `limit` + 1 bytes, so a reader refusing texts longer than `limit` sees that it is too
// long without the rest being read.
std::variant<std::string, FileProblem> ReadTextFile(const std::filesystem::path& path,
                                                    std::size_t limit);
// The same from an open descriptor (standard input); `name` is used in the message.
std::variant<std::string, FileProblem> ReadTextFd(int fd, const std::string& name,
                                                  std::size_t limit);

}  // namespace gjj::plan

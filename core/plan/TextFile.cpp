#include "TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gjj::plan {
namespace {

FileProblem Problem(int error) {
  std::string why;
  switch (error) {
    case ENOENT:
      why = "文件不存在";
      break;
    case EACCES:
      why = "没有读取权限";
      break;
    case EISDIR:
      why = "这是一个目录";
      break;
    default:
      why = std::strerror(error);
  }
  return FileProblem{error, why};
}

}  // namespace

std::variant<std::string, FileProblem> ReadTextFd(int fd, std::size_t limit) {
  std::string text;
  char buffer[1 << 16];
  while (text.size() <= limit) {
    const std::size_t want = std::min(sizeof buffer, limit + 1 - text.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Problem(errno);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::variant<std::string, FileProblem> ReadTextFile(const std::filesystem::path& path,
                                                    std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Problem(errno);
  auto result = ReadTextFd(fd, limit);
  ::close(fd);
  return result;
}

}  // namespace gjj::plan

#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "SystemErrors.h"

namespace gjj {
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
      why = SystemErrorText(error);
  }
  return FileProblem{error, why};
}

// Why a file that is not a regular file is refused; nullopt for a regular file.
std::optional<FileProblem> NotRegular(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return Problem(EISDIR);
  const char* what = S_ISFIFO(mode)                   ? "管道（FIFO）"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "设备"
                     : S_ISSOCK(mode)                 ? "套接字"
                                                      : "特殊文件";
  return FileProblem{kNotRegularFile,
                     std::string("这是一个") + what + "，不是普通文件，只能读取普通文件"};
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
                                                    std::size_t limit, FileKinds kinds) {
  const bool regular_only = kinds == FileKinds::kRegularOnly;
  if (regular_only) {
    // Refused before opening: opening some devices does something by itself.
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) return Problem(errno);
    if (auto problem = NotRegular(seen.st_mode)) return *problem;
  }
  // Without O_NONBLOCK, opening a pipe waits for a writer. The open file is checked again: a pipe
  // put in place since the look above must not block the reads either.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regular_only ? O_NONBLOCK : 0));
  if (fd < 0) return Problem(errno);
  if (regular_only) {
    struct stat opened {};
    std::optional<FileProblem> problem =
        ::fstat(fd, &opened) != 0 ? Problem(errno) : NotRegular(opened.st_mode);
    if (problem) {
      ::close(fd);
      return *problem;
    }
  }
  auto result = ReadTextFd(fd, limit);
  ::close(fd);
  return result;
}

}  // namespace gjj

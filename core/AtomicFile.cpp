#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include "SystemErrors.h"

namespace gjj {
namespace {

// Where a chain of symbolic links at `path` ends (as QSaveFile does: the link stays a link).
std::filesystem::path FollowLinks(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;  // a loop: the rename will fail and say so
}

std::string TempSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string suffix = ".";
  for (int i = 0; i < 6; ++i) suffix += kChars[pick(random)];
  return suffix;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path path) : path_(FollowLinks(std::move(path))) {}

AtomicFile::~AtomicFile() {
  Cancel();
}

bool AtomicFile::Fail(int error) {
  result_ = {error != 0 ? error : EIO, SystemErrorText(error != 0 ? error : EIO)};
  Cancel();
  return false;
}

bool AtomicFile::Open() {
  Cancel();
  result_ = {};
  struct stat old {};
  const bool exists = ::stat(path_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return Fail(EISDIR);
  // An existing file the user may not write is not replaced behind their back.
  if (exists && ::access(path_.c_str(), W_OK) != 0) return Fail(errno);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = path_.string() + TempSuffix();
    // 0666 less the umask, as for any new file.
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temp_ = std::move(temp);
      break;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  if (fd_ < 0) return Fail(EEXIST);
  if (exists && ::fchmod(fd_, old.st_mode & 07777) != 0) return Fail(errno);
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) return Fail(result_.error != 0 ? result_.error : EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return Fail(result_.error != 0 ? result_.error : EBADF);
  if (::fsync(fd_) != 0) return Fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return Fail(errno);
  temp_.clear();
  return true;
}

void AtomicFile::Cancel() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  AtomicFile file(path);
  if (file.Open() && file.Write(bytes)) file.Commit();
  return file.result();
}

}  // namespace gjj

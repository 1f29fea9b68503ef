#include "DataLayers.h"

#include <sys/stat.h>

#include <system_error>

namespace gjj {

bool operator==(const FileStamp& a, const FileStamp& b) {
  const auto same = [](const std::timespec& x, const std::timespec& y) {
    return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
  };
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         same(a.modified, b.modified) && same(a.changed, b.changed);
}

std::vector<FileStamp> StampLayers(const std::vector<DataLayer>& layers) {
  std::vector<FileStamp> stamps;
  for (const DataLayer& layer : layers) {
    struct stat seen {};
    FileStamp stamp;
    if (::stat(layer.path.c_str(), &seen) == 0)
      stamp = {true, seen.st_dev, seen.st_ino, seen.st_size, seen.st_mtim, seen.st_ctim};
    stamps.push_back(stamp);
  }
  return stamps;
}

std::filesystem::path XdgFolder(const char* value, const char* home,
                                const std::filesystem::path& fallback) {
  if (value != nullptr && std::filesystem::path(value).is_absolute()) return value;
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / fallback;
  return {};
}

std::filesystem::path XdgDataFolder(const char* xdg_data_home, const char* home) {
  const std::filesystem::path data_home =
      XdgFolder(xdg_data_home, home, std::filesystem::path(".local") / "share");
  return data_home.empty() ? data_home : data_home / "gjj";
}

std::filesystem::path ShippedFile(const std::filesystem::path& program_dir,
                                  const std::filesystem::path& installed, std::string_view name) {
  const std::filesystem::path beside = program_dir / ".." / "share" / "gjj" / name;
  std::error_code ec;
  return !program_dir.empty() && std::filesystem::exists(beside, ec) ? beside.lexically_normal()
                                                                     : installed;
}

}  // namespace gjj

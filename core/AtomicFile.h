// Files replaced whole: written to a temporary file beside the destination and renamed over it
// once complete, so a reader sees the old file or the new one and a failed write leaves the old
// file as it was. Every failure keeps the system's reason, in Chinese (SystemErrorText).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gjj {

// What a write came to: `error` is the errno of the step that failed (0: written), `reason` its
// text for the user ("磁盘已满，没有剩余空间").
struct FileWriteResult {
  int error = 0;
  std::string reason;
  bool ok() const { return error == 0; }
};

// One replacement of `path`, written in as many pieces as the caller likes (a CSV file of 2^31
// rows is never held whole). A symbolic link at `path` is followed: its target is replaced. The
// new file has the old file's permissions, or 0666 less the umask.
//   AtomicFile file(path);
//   if (!file.Open() || !file.Write(a) || !file.Write(b) || !file.Commit()) show(file.result());
// Destroyed uncommitted, it removes its temporary file: the destination stays untouched.
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. Fails on a missing folder, a folder without write permission, an
  // existing file that may not be written or a destination that is a folder.
  bool Open();
  // Writes all of `bytes`; a write the disk takes only part of is continued, so that the failing
  // one reports why (a full disk, a file size limit: EFBIG, with SIGXFSZ ignored).
  bool Write(std::string_view bytes);
  // Puts the data on the disk and renames the temporary file over the destination.
  bool Commit();
  // Drops the temporary file; the destination stays as it was. Safe to call at any time.
  void Cancel();

  // Why the last call returned false (ok() when none did).
  const FileWriteResult& result() const { return result_; }

 private:
  bool Fail(int error);

  std::filesystem::path path_;  // the destination, links followed
  std::string temp_;
  int fd_ = -1;
  FileWriteResult result_;
};

// `bytes` as the whole new content of `path`, through AtomicFile.
FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace gjj

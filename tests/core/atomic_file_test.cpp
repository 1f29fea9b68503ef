// Files replaced whole: every failure says why in Chinese and leaves the old file as it was, with
// no temporary file left behind; a write in pieces gives the same file as one in a piece.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "SystemErrors.h"

namespace gjj {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("atomic-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  static void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
  // A folder nobody may write in: without permission for a user, and /sys, which refuses even
  // root, for a test run as root.
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  Put(locked / "old.txt", "old");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path read_only =
      ::geteuid() == 0 ? fs::path("/sys/gjj-atomic-test") : locked / "old.txt";
  fs::create_directories(dir_ / "folder");

  const struct Row {
    const char* name;
    fs::path path;
    int error;
  } rows[] = {
      {"missing folder", dir_ / "no such folder" / "a.txt", ENOENT},
      {"read-only folder", read_only, EACCES},
      {"destination is a folder", dir_ / "folder", EISDIR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FileWriteResult result = WriteFileAtomically(row.path, "new");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, row.error) << result.reason;
    EXPECT_EQ(result.reason, SystemErrorText(row.error));
  }
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(Read(locked / "old.txt"), "old");
  EXPECT_EQ(Entries(locked), std::vector<std::string>{"old.txt"});
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"folder", "locked"}));
}

TEST_F(AtomicFileTest, ADiskThatFillsPartWaySaysWhyAndKeepsTheOldFile) {
  // A file size limit stands in for a full disk: the first piece fits, the second is cut short,
  // and the write that fails carries the reason (EFBIG, not the signal).
  const fs::path path = dir_ / "big.txt";
  Put(path, "the file from before");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  FileWriteResult result;
  {
    AtomicFile file(path);
    const bool written =
        file.Open() && file.Write(std::string(3000, 'a')) && file.Write(std::string(3000, 'b'));
    result = file.result();
    EXPECT_FALSE(written);
    EXPECT_FALSE(file.Commit());
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(result.reason, "文件太大，超出了系统允许的文件大小");
  EXPECT_EQ(Read(path), "the file from before");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"big.txt"});
}

TEST_F(AtomicFileTest, PiecesMakeTheWholeFileAndCancelLeavesNothing) {
  const fs::path path = dir_ / "a.txt";
  Put(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    AtomicFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new "));
    ASSERT_TRUE(file.Write("file"));
    // Dropped uncommitted: the old file stays, the temporary goes.
  }
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.txt"});

  AtomicFile file(path);
  ASSERT_TRUE(file.Open() && file.Write("new ") && file.Write("file") && file.Commit());
  EXPECT_TRUE(file.result().ok());
  EXPECT_EQ(Read(path), "new file");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.txt"});
  // The replacement keeps the old file's permissions.
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Through a link, the target is replaced and the link stays.
  fs::create_symlink("a.txt", dir_ / "link.txt");
  ASSERT_TRUE(WriteFileAtomically(dir_ / "link.txt", "via link").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Read(path), "via link");
}

}  // namespace
}  // namespace gjj

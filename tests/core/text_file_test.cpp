// Whole data files: what a window refuses to read (anything that could make it wait) and what the
// command line still reads (pipes such as <(...)).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "TextFile.h"

namespace gjj {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFileBytes = 1 << 20;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("gjj_text_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Fifo(const char* name) {
    const fs::path path = dir_ / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  fs::path dir_;
};

TEST_F(TextFileTest, RegularOnlyRefusesPipesDevicesAndFoldersAtOnce) {
  const fs::path regular = dir_ / "plan.gjjplan";
  std::ofstream(regular) << "{}";
  // Nobody writes into the pipe: a blocking open or read would never return.
  const fs::path fifo = Fifo("p.gjjplan");
  const fs::path link = dir_ / "link.gjjplan";
  fs::create_symlink(fifo, link);

  struct Case {
    const char* name;
    fs::path path;
    int error;
    const char* reason;
  } const cases[] = {
      {"fifo", fifo, kNotRegularFile, "这是一个管道（FIFO），不是普通文件"},
      {"link_to_a_fifo", link, kNotRegularFile, "这是一个管道（FIFO），不是普通文件"},
      {"character_device", "/dev/null", kNotRegularFile, "这是一个设备，不是普通文件"},
      {"folder", dir_, EISDIR, "这是一个目录"},
      {"missing", dir_ / "none.gjjplan", ENOENT, "文件不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadTextFile(c.path, kMaxFileBytes, FileKinds::kRegularOnly);
    ASSERT_TRUE(std::holds_alternative<FileProblem>(read));
    EXPECT_EQ(std::get<FileProblem>(read).error, c.error);
    EXPECT_TRUE(std::get<FileProblem>(read).reason.starts_with(c.reason))
        << std::get<FileProblem>(read).reason;
  }
  const auto read = ReadTextFile(regular, kMaxFileBytes, FileKinds::kRegularOnly);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), "{}");
}

TEST_F(TextFileTest, PipesStillReadForTheCommandLine) {
  const fs::path fifo = Fifo("rates.json");
  // Opening the write end waits for the reader, as a shell's <(...) does.
  std::thread writer([&] { std::ofstream(fifo) << "through a pipe"; });
  const auto read = ReadTextFile(fifo, kMaxFileBytes);
  writer.join();
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), "through a pipe");
}

}  // namespace
}  // namespace gjj

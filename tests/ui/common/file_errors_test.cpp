// Errors of files written through Qt, as the Chinese text a message box shows: found through real
// failures in a temporary folder, a full device and a file size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "FileErrors.h"

namespace gjj {
namespace {

TEST(FileErrorsTest, SystemErrorsOfRealFilesAreShownInChinese) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("a"))));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));

  struct Case {
    const char* name;
    QString path;
    QString text;
  } const cases[] = {
      {"symlink_loop", dir.filePath(QStringLiteral("a")),
       QStringLiteral("符号链接过多，可能是循环链接")},
      {"missing_folder", dir.filePath(QStringLiteral("none/x.csv")),
       QStringLiteral("文件或文件夹不存在")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile file(c.path);
    ASSERT_FALSE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileErrorText(file), c.text) << file.errorString().toStdString();
  }
}

TEST(FileErrorsTest, AFullDiskSaysSo) {
  QFile full(QStringLiteral("/dev/full"));
  ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray bytes(4096, 'x');
  EXPECT_FALSE(WriteWhole(full, bytes.constData(), bytes.size()));
  EXPECT_EQ(FileErrorText(full), QStringLiteral("磁盘已满，没有剩余空间"));
}

TEST(FileErrorsTest, AWriteTheDiskTakesOnlyPartOfStillSaysWhy) {
  // The disk takes the first kilobyte of the block and refuses the rest: the part-way write
  // itself carries no reason, the write of the rest does.
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("big.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const QByteArray bytes(64 * 1024, 'x');
  const bool written = WriteWhole(file, bytes.constData(), bytes.size());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(written);
  EXPECT_EQ(file.size(), 1024);
  EXPECT_EQ(FileErrorText(file), QStringLiteral("文件太大，超出了系统允许的文件大小"));
}

}  // namespace
}  // namespace gjj

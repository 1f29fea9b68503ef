// The system's error numbers as the Chinese texts every file message shows.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "SystemErrors.h"

namespace gjj {
namespace {

// EACCES and EPERM are both expected to read as the same permission text, so the mapping from
// numbers to texts is many-to-one.
TEST(SystemErrorsTest, FileErrorsHaveChineseTexts) {
  struct Case {
    int error;
    const char* text;
  } const cases[] = {
      {ENOSPC, "磁盘已满，没有剩余空间"},
      {EDQUOT, "超出了磁盘配额，没有剩余空间"},
      {EFBIG, "文件太大，超出了系统允许的文件大小"},
      {EROFS, "这是只读的文件系统，不能写入"},
      {ELOOP, "符号链接过多，可能是循环链接"},
      {EIO, "输入/输出错误，磁盘或设备可能有故障"},
      {ENOENT, "文件或文件夹不存在"},
      {EACCES, "没有权限"},
      {EPERM, "没有权限"},
      {EISDIR, "这是一个目录"},
      {ENOTDIR, "路径中的某一部分不是目录"},
      {ENAMETOOLONG, "文件名太长"},
      {EMFILE, "打开的文件过多"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(SystemErrorText(c.error), c.text);
  }
}

TEST(SystemErrorsTest, AnUnknownNumberIsNamedWithTheSystemsOwnText) {
  const std::string text = SystemErrorText(EHOSTDOWN);
  // An unmapped number is expected to read as a fixed prefix with the number, then the system's
  // own description in full-width brackets; only the prefix and the closing bracket are checked,
  // since the middle comes from the system.
  EXPECT_TRUE(text.starts_with("系统错误 " + std::to_string(EHOSTDOWN) + "（")) << text;
  EXPECT_TRUE(text.ends_with("）")) << text;
}

}  // namespace
}  // namespace gjj

// The system's error numbers (errno) as Chinese text, so that no message shows the C library's
// English: the one table every reader and writer of files goes through.
#pragma once

#include <string>

namespace gjj {

// What went wrong, as a user can act on it; an unknown number gives "系统错误 N（strerror）".
//   ENOSPC -> "磁盘已满，没有剩余空间";  EROFS -> "这是只读的文件系统，不能写入"
std::string SystemErrorText(int error);

// What the programs say when memory runs out (std::bad_alloc), in place of the library's words.
std::string OutOfMemoryText();

}  // namespace gjj

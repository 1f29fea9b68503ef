#include "OutputBuffer.h"

#include <unistd.h>

#include <cerrno>

namespace gjj::cli {

bool OutputBuffer::Flush() {
  if (error_ == 0) {
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        break;
      }
      if (written == 0) {
        error_ = EIO;
        break;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  buffer_.clear();
  return error_ == 0;
}

}  // namespace gjj::cli

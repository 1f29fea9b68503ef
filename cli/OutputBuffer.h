// Buffered output to a file descriptor that remembers the first write error.
#pragma once

#include <string>
#include <string_view>

namespace gjj::cli {

// Collects text and writes it in large blocks. After a failed write everything further is
// dropped and Failed() stays true, so a closed pipe or a full disk ends a long schedule early and
// is reported instead of being taken for success.
class OutputBuffer {
 public:
  explicit OutputBuffer(int fd) : fd_(fd) { buffer_.reserve(kCapacity); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { Flush(); }

  OutputBuffer& operator<<(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kCapacity) Flush();
    return *this;
  }
  OutputBuffer& operator<<(char c) {
    buffer_.push_back(c);
    if (buffer_.size() >= kCapacity) Flush();
    return *this;
  }

  // Writes out what is buffered; returns false once any write has failed.
  bool Flush();
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // the errno of the failed write, 0 if none

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace gjj::cli

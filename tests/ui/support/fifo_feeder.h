// A named pipe with a writer that waits, without blocking, for a reader to open it and then gives
// it a text: a window that reads the pipe gets the text instead of hanging the test, and one that
// refuses the pipe is never fed.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace gjj::ui_test {

class FifoFeeder {
 public:
  FifoFeeder(const QString& path, std::string text)
      : path_(path.toStdString()), text_(std::move(text)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_) thread_ = std::thread([this] { Feed(); });
  }
  ~FifoFeeder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::unlink(path_.c_str());
  }
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;

  bool made() const { return made_; }
  bool fed() const { return fed_; }  // a reader opened the pipe

 private:
  void Feed() {
    while (!stop_) {
      // Fails with ENXIO until somebody has the pipe open for reading.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        fed_ = true;
        [[maybe_unused]] const ssize_t written = ::write(fd, text_.data(), text_.size());
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string path_, text_;
  bool made_ = false;
  std::atomic<bool> stop_{false}, fed_{false};
  std::thread thread_;
};

}  // namespace gjj::ui_test

#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace gjj::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLifetime = std::chrono::seconds(10);
constexpr int kSliceMs = 20;

// Waits up to one slice for `events` on `fd`; the revents, 0 on time-out.
short PollOnce(int fd, short events) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, kSliceMs) > 0 ? p.revents : 0;
}

}  // namespace

LoopbackServer::LoopbackServer(ServerScript script) : script_(std::move(script)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 8) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("bind/listen");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
}

std::string LoopbackServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
}

void LoopbackServer::Run() {
  const auto end = Clock::now() + kLifetime;
  while (!stop_ && Clock::now() < end) {
    if ((PollOnce(listen_fd_, POLLIN) & POLLIN) == 0) continue;
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    if (++connections_ == 1) Serve(fd);
    ::close(fd);
  }
}

// Runs to its end even when asked to stop: the client's hang-up is what the tests look for.
void LoopbackServer::Serve(int fd) {
  const auto end = Clock::now() + kLifetime;
  char buffer[65536];
  // The request head, up to its empty line.
  while (Clock::now() < end && request_.find("\r\n\r\n") == std::string::npos &&
         request_.size() < sizeof buffer) {
    if ((PollOnce(fd, POLLIN) & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    if (first_read_.empty()) first_read_.assign(buffer, static_cast<std::size_t>(n));
    request_.append(buffer, static_cast<std::size_t>(n));
  }

  // True when all bytes went out; sets client_closed_ when the peer is gone.
  auto send_all = [&](const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && Clock::now() < end) {
      if ((PollOnce(fd, POLLOUT) & (POLLOUT | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n =
          ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n < 0) {
        client_closed_ = true;
        return false;
      }
      done += static_cast<std::size_t>(n);
      bytes_sent_ += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
  };
  if (!send_all(script_.response)) return;

  switch (script_.then) {
    case ServerScript::Then::kClose:
      return;
    case ServerScript::Then::kHold:
      while (Clock::now() < end) {
        if ((PollOnce(fd, POLLIN) & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
          client_closed_ = true;
          return;
        }
      }
      return;
    case ServerScript::Then::kEndless:
      while (Clock::now() < end && bytes_sent_ < kEndlessCap) {
        if (!send_all(script_.endless)) return;
      }
      return;
    case ServerScript::Then::kTrickle:
      while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!send_all(script_.endless)) {
          client_closed_ = true;
          return;
        }
      }
      return;
  }
}

}  // namespace gjj::test

// A one-connection HTTP server on 127.0.0.1 for the update tests. It listens on a free port, in
// its own thread, answers the first connection by a script, counts any further connections and
// stops by itself after ten seconds at the latest.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace gjj::test {

struct ServerScript {
  // What happens after `response` has been sent.
  enum class Then {
    kClose,    // close the connection
    kHold,     // keep it open until the client closes it
    kEndless,  // keep sending `endless` until the client goes away
    kTrickle,  // send `endless` every 100 ms, slow but never idle, until the client goes away
  };
  std::string response;
  Then then = Then::kClose;
  std::string endless;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(ServerScript script);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& target = "/inc.txt") const;

  // Stops accepting, waits until the first connection has been served (the client hung up or
  // ten seconds passed) and ends the thread; the results below are final afterwards.
  void Stop();

  // The bytes of the first read on the first connection, and the whole request head.
  const std::string& first_read() const { return first_read_; }
  const std::string& request() const { return request_; }
  int connections() const { return connections_; }
  std::size_t bytes_sent() const { return bytes_sent_; }
  // The client closed the connection while the server held it open or kept sending.
  bool client_closed() const { return client_closed_; }

 private:
  void Run();
  void Serve(int fd);

  ServerScript script_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::string first_read_;
  std::string request_;
  int connections_ = 0;
  std::size_t bytes_sent_ = 0;
  bool client_closed_ = false;
};

// Cap on the bytes the endless script sends.
inline constexpr std::size_t kEndlessCap = 8 * 1024 * 1024;

}  // namespace gjj::test

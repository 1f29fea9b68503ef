#include "HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace gjj {
namespace {

using Clock = std::chrono::steady_clock;

// Closes a descriptor once, whatever path the function takes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The child's file actions and attributes, freed on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

// Reads the child's output until it closes it or the deadline; false at the deadline.
bool ReadUntilClosed(int fd, Clock::time_point deadline, std::size_t max_out, std::string& out) {
  char buffer[4096];
  for (;;) {
    const int wait = MillisecondsLeft(deadline);
    if (wait == 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, wait);
    if (ready < 0 && errno != EINTR) return true;  // nothing more to read; wait for the end
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return true;
    }
    // Beyond the cap the bytes are read and dropped, so the child never blocks on a full pipe.
    const std::size_t keep = std::min(static_cast<std::size_t>(n), max_out - out.size());
    out.append(buffer, keep);
  }
}

// Waits for the child to end until the deadline, then kills it. The child is reaped on every path.
void Reap(pid_t pid, Clock::time_point deadline, HelperRun& run) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      run.end = HelperRun::End::kNotStarted;
      run.reason = std::string("lost the helper: ") + std::strerror(errno);
      return;
    }
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      run.end = HelperRun::End::kTimedOut;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    run.end = HelperRun::End::kExited;
    run.status = WEXITSTATUS(status);
  } else {
    run.end = HelperRun::End::kSignalled;
    run.status = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
}

}  // namespace

HelperRun RunHelper(const std::filesystem::path& program, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit, std::size_t max_out) noexcept {
  HelperRun run;
  try {
    const Clock::time_point deadline = Clock::now() + limit;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      run.reason = std::string("no pipe: ") + std::strerror(errno);
      return run;
    }
    Fd read_end(fds[0]), write_end(fds[1]);

    SpawnSetup setup;
    // Standard input empty, standard output the pipe, standard error shared; nothing else of
    // this process (its display connection, its files) reaches the child.
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, write_end.get(), 1);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // The child starts with no blocked signal and the usual actions for the ones this process
    // may have changed.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2})
      sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.push_back(program.string());
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (error != 0) {
      run.reason = program.string() + ": " + std::strerror(error);
      return run;
    }
    write_end.Close();
    ReadUntilClosed(read_end.get(), deadline, max_out, run.out);
    read_end.Close();
    Reap(pid, deadline, run);
  } catch (...) {
    run.end = HelperRun::End::kNotStarted;
    run.reason = "unexpected error";
  }
  return run;
}

std::optional<std::filesystem::path> FetchHelperPath() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) places.push_back(exe.parent_path() / GJJ_FETCH_HELPER_NAME);
  places.emplace_back(GJJ_FETCH_HELPER_BUILD_PATH);
  for (const auto& place : places)
    if (::access(place.c_str(), X_OK) == 0) return place;
  return std::nullopt;
}

}  // namespace gjj

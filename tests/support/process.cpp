/*
 * Starts programs in a closed-off environment and talks to them over a Unix socket. A test usually
 * makes a TempDir, builds the environment under it, starts a ChildProcess and then polls with
 * wait_for_state until the program reports what the test needs. Output goes to files rather than
 * pipes, so a child never blocks on a reader. The exit status is collected in one place,
 * ChildProcess::wait, which running, kill_now and the destructor rely on.
 */
#include "tests/support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/files.hpp"

namespace brindell::testing {

TempDir::TempDir() {
  // A writable array, because mkdtemp replaces the X's in place with the name it chose.
  char pattern[] = "/tmp/bdt.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(const std::filesystem::path& program, std::vector<std::string> args,
                           const std::map<std::string, std::string>& environment,
                           const std::filesystem::path& output_dir) {
  // Shared by all children of this test process, so their files stay apart in one directory:
  // child1.err, child2.err and so on.
  static int counter = 0;
  const std::string stem = "child" + std::to_string(++counter);
  stderr_path_ = output_dir / (stem + ".err");
  stdout_path_ = output_dir / (stem + ".out");
  const auto& stdout_path = stdout_path_;

  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<std::string> env_text;
  for (const auto& [key, value] : environment) env_text.push_back(key + "=" + value);
  // These pointers lead into argv_text and env_text, which must not grow from here on. Both lists
  // end in a null pointer, as execve requires, and are built before the fork so that the child has
  // only system calls left to make.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // In the child. A successful execve never returns, so exit code 127 means the program could not
  // be started. _exit skips the exit handlers and stream buffers copied from the parent.
  if (pid_ == 0) {
    const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  // running() also collects a child that has ended, so the signal goes only to one not yet
  // collected.
  if (running()) kill_now();
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  // A child can be collected only once, so its status is kept and later calls answer from it.
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // An exit with code 3 gives 3; an end by SIGKILL gives -9.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    // Checked after waitpid, so a zero deadline still makes one attempt; running() depends on
    // that.
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

bool ChildProcess::running() { return !wait(std::chrono::milliseconds(0)); }

void ChildProcess::kill_now() {
  ::kill(pid_, SIGKILL);
  (void)wait(std::chrono::milliseconds(5000));
}

std::string ChildProcess::standard_error() const { return read_file(stderr_path_); }

std::string ChildProcess::standard_output() const { return read_file(stdout_path_); }

std::map<std::string, std::string> isolated_environment(const std::filesystem::path& root) {
  for (const char* dir : {"home", "config", "state", "runtime", "data", "cache"}) {
    std::filesystem::create_directories(root / dir);
  }
  // The XDG rules want the runtime directory open to its owner alone.
  std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
  std::map<std::string, std::string> env{
      {"HOME", (root / "home").string()},
      {"XDG_CONFIG_HOME", (root / "config").string()},
      {"XDG_STATE_HOME", (root / "state").string()},
      {"XDG_RUNTIME_DIR", (root / "runtime").string()},
      {"XDG_DATA_HOME", (root / "data").string()},
      {"XDG_CACHE_HOME", (root / "cache").string()},
      {"PATH", "/usr/bin:/bin"},
      {"TRELLIS_BACKEND", "headless"},
      // The update check goes to a closed port of this machine, never further.
      {"https_proxy", "http://127.0.0.1:9"},
  };
  // The child inherits nothing by itself, so sanitizer settings are copied over when they are set.
  for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(passed)) env[passed] = value;
  }
  return env;
}

std::optional<trellis::Json> control_request(const std::filesystem::path& socket_path,
                                             const trellis::Json& request,
                                             std::chrono::milliseconds deadline) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket_path.string();
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof(address.sun_path) - 1));
  std::optional<trellis::Json> answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    const std::string line = request.dump() + "\n";
    // MSG_NOSIGNAL turns a connection closed by the peer into an error here, where SIGPIPE would
    // end the test process.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
      std::string buffer;
      char chunk[4096];
      const auto until = std::chrono::steady_clock::now() + deadline;
      // The answer may arrive in pieces. The time left is worked out anew each round, so all the
      // pieces share one deadline.
      while (buffer.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      if (auto end = buffer.find('\n'); end != std::string::npos) {
        auto parsed = trellis::parse_json(buffer.substr(0, end));
        if (parsed) answer = std::move(*parsed);
      }
    }
  }
  ::close(fd);
  return answer;
}

std::optional<trellis::Json> wait_for_state(const std::filesystem::path& socket,
                                            const std::function<bool(const trellis::Json&)>& predicate,
                                            std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    // No answer counts as "not yet", so the wait may begin before the program has opened its
    // socket. Each attempt uses a new connection.
    if (auto state = control_request(socket, trellis::Json{{"op", "state"}},
                                     std::chrono::milliseconds(1000))) {
      if (predicate(*state)) return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

std::filesystem::path brindell_binary() {
  return std::filesystem::path(BRINDELL_BINARY_DIR) / "app" / "brindell";
}

}  // namespace brindell::testing

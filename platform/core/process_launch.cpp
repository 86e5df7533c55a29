#include "platform/core/process_launch.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <future>
#include <memory>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/thread.hpp"

namespace trellis {

namespace {

constexpr std::size_t kReaperStack = 256 * 1024;

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The spawn's attributes and file actions, released on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    attr_ok_ = ::posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    if (attr_ok_) ::posix_spawnattr_destroy(&attr_);
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }

  // The child starts with no signal blocked and every signal at its default,
  // whatever this thread blocks or this process ignores, and with only the
  // standard streams open, even if some descriptor lacks close-on-exec.
  [[nodiscard]] int prepare(Session session) {
    if (!attr_ok_ || !actions_ok_) return ENOMEM;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (const int rc = ::posix_spawnattr_setsigmask(&attr_, &none); rc != 0) return rc;
    if (const int rc = ::posix_spawnattr_setsigdefault(&attr_, &all); rc != 0) return rc;
    const auto flags = static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                          (session == Session::own ? POSIX_SPAWN_SETSID : 0));
    if (const int rc = ::posix_spawnattr_setflags(&attr_, flags); rc != 0) return rc;
    return ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }

  [[nodiscard]] const posix_spawnattr_t* attr() const { return &attr_; }
  [[nodiscard]] const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attr_ok_ = false;
  bool actions_ok_ = false;
};

// Starts the program; 0 or the error number of the failed start.
int start_child(pid_t& child, const std::string& program, const std::vector<std::string>& args,
                Session session) {
  SpawnSetup setup;
  if (const int rc = setup.prepare(session); rc != 0) return rc;
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  // posix_spawnp takes non-const pointers but does not write through them.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return ::posix_spawnp(&child, program.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
}

// Waits for the child to end; its wait status, or nothing when it cannot be had.
std::optional<int> wait_for_child(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

// Starts the program, reports 0 or the error number of the failed start, and
// then waits for the program to end.
void spawn_and_reap(std::promise<int>& started, const std::string& program,
                    const std::vector<std::string>& args, Session session) {
  pid_t child = 0;
  const int rc = start_child(child, program, args, session);
  started.set_value(rc);
  if (rc == 0) (void)wait_for_child(child);
}

Status check_arguments(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return fail("no program to start");
  if (holds_nul(program)) return fail("the program name holds a NUL character");
  for (const std::string& arg : args) {
    if (holds_nul(arg)) return fail("an argument holds a NUL character");
  }
  return {};
}

std::unexpected<Error> start_failure(const std::string& program, int rc) {
  return fail(fmt::format("cannot start {}: {}", program,
                          std::error_code(rc, std::generic_category()).message()));
}

}  // namespace

Status launch_detached(const std::string& program, const std::vector<std::string>& args,
                       Session session) {
  if (auto checked = check_arguments(program, args); !checked) return checked;
  // One small thread per child starts it and then waits for it, which reaps
  // it without a signal handler that would take every child of the process.
  // Starting the child on that thread means a thread that cannot be had leaves
  // no unreaped child behind; the caller waits only for the start.
  auto started = std::make_shared<std::promise<int>>();
  auto outcome = started->get_future();
  auto reaper = spawn_named_thread(
      "trellis-reaper", kReaperStack,
      [started, program, args, session]() mutable { spawn_and_reap(*started, program, args, session); });
  if (!reaper) return fail(fmt::format("cannot start {}: {}", program, reaper.error().message));
  int rc = 0;
  try {
    rc = outcome.get();
  } catch (const std::future_error&) {
    return fail(fmt::format("cannot start {}", program));
  }
  if (rc != 0) return start_failure(program, rc);
  return {};
}

Result<int> run_to_completion(const std::string& program, const std::vector<std::string>& args) {
  if (auto checked = check_arguments(program, args); !checked) return std::unexpected(checked.error());
  pid_t child = 0;
  if (const int rc = start_child(child, program, args, Session::inherited); rc != 0) {
    return start_failure(program, rc);
  }
  const auto status = wait_for_child(child);
  if (!status) return fail(fmt::format("cannot wait for {}", program));
  if (WIFSIGNALED(*status)) return fail(fmt::format("{} was ended by signal {}", program, WTERMSIG(*status)));
  return WEXITSTATUS(*status);
}

Status open_with_xdg_open(std::string_view url) {
  return launch_detached("xdg-open", {std::string(url)});
}

}  // namespace trellis

// The single-instance service as the application runs it: two application
// objects on the simulated desktop, the later one in a child process, since a
// launch that hands over ends its process.

#include "platform/services/single_instance/plugin.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/exit_cleanup.hpp"
#include "platform/core/launch_arguments.hpp"
#include "platform/core/process.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using brindell::testing::TempDir;

constexpr auto kWait = 20s;

// How the later launch's process ended.
enum LaterEnd : int {
  handed_over = 0,
  build_failed = 2,
  became_first = 3,
  parent_gone = 4,
  no_directory = 5,
};

// A later launch in a child process, forked before the test starts any thread.
// Once released it builds its own application with the service in
// `working_directory`, handing over `args`.
class LaterLaunch {
 public:
  LaterLaunch(std::vector<std::string> args, const fs::path& working_directory) {
    EXPECT_EQ(::pipe(release_), 0);
    EXPECT_EQ(::pipe(claiming_), 0);
    // What the test printed so far would otherwise be written twice.
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) std::abort();  // No later launch to test with.
    if (pid_ == 0) {
      ::close(release_[1]);
      ::close(claiming_[0]);
      run(std::move(args), working_directory);
    }
    ::close(release_[0]);
    ::close(claiming_[1]);
  }
  LaterLaunch(const LaterLaunch&) = delete;
  LaterLaunch& operator=(const LaterLaunch&) = delete;
  ~LaterLaunch() {
    ::close(release_[1]);
    ::close(claiming_[0]);
    if (pid_ > 0 && !code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Lets the child build its application.
  void release() { EXPECT_EQ(::write(release_[1], "r", 1), 1); }

  // Returns once the child is about to claim the instance.
  void wait_until_claiming() {
    pollfd ready{claiming_[0], POLLIN, 0};
    char byte = 0;
    EXPECT_TRUE(::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kWait).count())) == 1 &&
                ::read(claiming_[0], &byte, 1) == 1);
  }

  // The child's exit code, or nothing when it is still running at the deadline.
  std::optional<int> exit_code() {
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!code_ && std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
    return code_;
  }

 private:
  [[noreturn]] void run(std::vector<std::string> args, const fs::path& working_directory) {
    pollfd released{release_[0], POLLIN, 0};
    char byte = 0;
    if (::poll(&released, 1, static_cast<int>(std::chrono::milliseconds(kWait).count())) != 1 ||
        ::read(release_[0], &byte, 1) != 1) {
      trellis::end_process(parent_gone);
    }
    if (::chdir(working_directory.c_str()) != 0) trellis::end_process(no_directory);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    trellis::set_launch_arguments(static_cast<int>(argv.size()), argv.data());
    auto builder = trellis::create_application_builder();
    builder.register_plugin(trellis::init_single_instance(
        [](const trellis::ApplicationHandle&, std::vector<std::string>, std::string) {}));
    [[maybe_unused]] const ssize_t told = ::write(claiming_[1], "c", 1);
    // A hand-over that the first instance took ends the process here with 0.
    auto app = trellis::build_application(std::move(builder), brindell::testing::minimal_context(),
                                          std::make_unique<trellis::headless::HeadlessDesktop>());
    if (!app) {
      trellis::write_to_stderr("the later launch failed to build: " + app.error().message);
      trellis::end_process(build_failed);
    }
    trellis::end_process(became_first);
  }

  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  int claiming_[2] = {-1, -1};
  std::optional<int> code_;
};

// What reached the first instance's callback.
struct Arrival {
  bool on_main_thread = false;
  std::thread::id thread;
  std::vector<std::string> args;
  std::string working_directory;
};

// What the first instance does once a hand-over has arrived.
enum class Then { exit, go_on, raise };

class Arrivals {
 public:
  trellis::SecondInstanceCallback callback(Then then) {
    return [this, then](const trellis::ApplicationHandle& app, std::vector<std::string> args,
                        std::string working_directory) {
      {
        const std::lock_guard lock(mutex_);
        arrivals_.push_back(Arrival{trellis::is_main_thread(app), std::this_thread::get_id(),
                                    std::move(args), std::move(working_directory)});
      }
      if (then == Then::exit) trellis::exit_application(app, 0);
      if (then == Then::raise) throw std::runtime_error("the program is not ready for links");
    };
  }
  std::vector<Arrival> taken() {
    const std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  std::mutex mutex_;
  std::vector<Arrival> arrivals_;
};

// Ends the loop with 1 when the test has not ended it in time.
class LoopDeadline {
 public:
  explicit LoopDeadline(trellis::ApplicationHandle app)
      : thread_([this, app = std::move(app)] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, kWait, [this] { return done_; })) return;
          ADD_FAILURE() << "the loop did not end in time";
          // Posted, so that a loop that has ended meanwhile does not end the process.
          (void)trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 1); });
        }) {}
  LoopDeadline(const LoopDeadline&) = delete;
  LoopDeadline& operator=(const LoopDeadline&) = delete;
  ~LoopDeadline() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

class SingleInstanceService : public testing::Test {
 protected:
  void SetUp() override {
    // Both applications find each other in this test's own private directory.
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1), 0);
    fs::create_directory(work_.path() / "wörk dir");
    working_directory_ = fs::canonical(work_.path() / "wörk dir");
  }

  trellis::ApplicationBuilder first_builder(trellis::SecondInstanceCallback callback) {
    auto builder = trellis::create_application_builder();
    builder.register_plugin(trellis::init_single_instance(std::move(callback)));
    return builder;
  }

  // Runs a first instance that ends once `later` has handed over, and gives
  // what reached its callback.
  std::vector<Arrival> hand_over(LaterLaunch& later) {
    Arrivals arrivals;
    auto first = brindell::testing::build_headless_app(first_builder(arrivals.callback(Then::exit)));
    later.release();
    int code = -1;
    {
      const LoopDeadline deadline(first.handle());
      code = trellis::run_until_exit(std::move(first.app));
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(later.exit_code(), handed_over);
    return arrivals.taken();
  }

  TempDir runtime_;
  TempDir work_;
  fs::path working_directory_;
  const std::vector<std::string> args_{"/usr/bin/brindell", "brindell://auth?th=abc&name=Zoë",
                                       "", "日本語 ✓ 🙂"};
};

TEST_F(SingleInstanceService, HandoverReachesTheFirstWholeOnItsMainThread) {
  LaterLaunch later(args_, working_directory_);
  const auto taken = hand_over(later);
  ASSERT_EQ(taken.size(), 1U);
  EXPECT_TRUE(taken[0].on_main_thread);
  EXPECT_EQ(taken[0].thread, std::this_thread::get_id());
  EXPECT_EQ(taken[0].args, args_);
  EXPECT_EQ(taken[0].working_directory, working_directory_.string());
}

// Arguments and directory names are bytes: they arrive as text, each invalid
// sequence replaced, rather than costing the launch.
TEST_F(SingleInstanceService, BytesThatAreNotUtf8ArriveRepaired) {
  const fs::path directory = work_.path() / "w\xFFrk";
  fs::create_directory(directory);
  LaterLaunch later({"/usr/bin/brindell", "brindell://auth?th=a\xFF" "b"}, fs::canonical(directory));
  const auto taken = hand_over(later);
  ASSERT_EQ(taken.size(), 1U);
  EXPECT_EQ(taken[0].args, (std::vector<std::string>{"/usr/bin/brindell",
                                                     "brindell://auth?th=a\xEF\xBF\xBD" "b"}));
  EXPECT_TRUE(taken[0].working_directory.ends_with("/w\xEF\xBF\xBDrk")) << taken[0].working_directory;
}

TEST_F(SingleInstanceService, HandoverAsTheLoopEndsIsNotTakenForDelivered) {
  LaterLaunch later(args_, working_directory_);
  Arrivals arrivals;
  auto first = brindell::testing::build_headless_app(first_builder(arrivals.callback(Then::go_on)));
  const int code = trellis::run_until_exit(
      std::move(first.app), [&](const trellis::ApplicationHandle& app, trellis::RunEvent event) {
        if (event != trellis::RunEvent::ready) return;
        // The hand-over is queued behind this exit request, as a best effort: had
        // it come after the loop ended, it would be refused all the same.
        trellis::exit_application(app, 0);
        later.release();
        later.wait_until_claiming();
        std::this_thread::sleep_for(200ms);
      });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(arrivals.taken().empty());
  // Not acknowledged, the later launch waits on and takes over once the first has gone.
  EXPECT_EQ(later.exit_code(), became_first);
}

TEST_F(SingleInstanceService, CallbackThatThrowsLeavesTheLaunchUndeliveredAndTheLoopRunning) {
  LaterLaunch later(args_, working_directory_);
  Arrivals arrivals;
  auto first = brindell::testing::build_headless_app(first_builder(arrivals.callback(Then::raise)));
  const auto app = first.handle();
  later.release();
  std::optional<int> later_code;
  // The later launch tries until its deadline; the loop then still answers.
  std::thread watcher([&later, &later_code, app] {
    later_code = later.exit_code();
    (void)trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); });
  });
  const int code = trellis::run_until_exit(std::move(first.app));
  watcher.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(later_code, build_failed);
  EXPECT_FALSE(arrivals.taken().empty());
}

// The later launch gives up at its deadline and says so, though the first
// instance may still take its arguments once the main thread is free again.
TEST_F(SingleInstanceService, HandoverTheMainThreadDoesNotReachInTimeIsNotAcknowledged) {
  LaterLaunch later(args_, working_directory_);
  Arrivals arrivals;
  auto first = brindell::testing::build_headless_app(first_builder(arrivals.callback(Then::go_on)));
  std::optional<int> later_code;
  std::thread exit_after_the_queue;
  const int code = trellis::run_until_exit(
      std::move(first.app), [&](const trellis::ApplicationHandle& app, trellis::RunEvent event) {
        if (event != trellis::RunEvent::ready) return;
        later.release();
        // The main thread is busy until the later launch has given up.
        later_code = later.exit_code();
        // Queued behind the abandoned hand-over, which the loop now reaches first.
        exit_after_the_queue = std::thread([app] {
          (void)trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); });
        });
      });
  exit_after_the_queue.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(later_code, build_failed);
  EXPECT_LE(arrivals.taken().size(), 1U) << "taken late, at most once";
}

// The clean-up before exit (a started installer's road) gives the instance up;
// running it again, or the service's shutdown after it, touches nothing that a
// program started meanwhile holds.
TEST_F(SingleInstanceService, TheCleanUpBeforeExitGivesTheInstanceUpAndIsHarmlessTwice) {
  Arrivals arrivals;
  auto first = brindell::testing::build_headless_app(first_builder(arrivals.callback(Then::go_on)));
  const auto app = first.handle();
  const fs::path socket = runtime_.path() / "com.brindell.test.sock";
  ASSERT_TRUE(fs::is_socket(socket));
  trellis::clean_up_before_exit(app);
  EXPECT_FALSE(fs::exists(socket));
  const int lock = ::open((runtime_.path() / "com.brindell.test.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << "the lock is free";
  // What an instance started meanwhile would put there.
  { std::ofstream placeholder(socket); }
  trellis::clean_up_before_exit(app);
  EXPECT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
  EXPECT_EQ(trellis::run_until_exit(std::move(first.app)), 0);
  EXPECT_TRUE(fs::exists(socket));
  ::close(lock);
}

}  // namespace

/*
 * Checks two ways to start a program: launch_detached, which returns without its outcome, and
 * run_to_completion, which gives the exit status. The tests observe the children of their own
 * process, so a child left behind by one test would disturb the next; each therefore ends with
 * none remaining.
 */
#include "platform/core/process_launch.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;
using trellis::launch_detached;
namespace fs = std::filesystem;

constexpr auto kDeadline = std::chrono::seconds(10);

// Whether this process has no child left at all, running or a zombie. WNOWAIT
// leaves a zombie in place, so the check never does the launcher's reaping.
bool has_no_children() {
  siginfo_t info{};
  // A child that is still running makes waitid return 0 at once because of WNOHANG; ECHILD appears
  // only when there is no child.
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

template <class Done>
bool wait_until(Done done) {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(LaunchDetached, StartsTheProgramAndReapsIt) {
  // A child from elsewhere would keep the later wait from ever succeeding.
  ASSERT_TRUE(has_no_children());
  ASSERT_TRUE(launch_detached("/bin/true", {"ignored"}));
  EXPECT_TRUE(wait_until(has_no_children)) << "the child was not reaped";
}

TEST(LaunchDetached, HandsEachArgumentOverUnchangedWithoutAShell) {
  std::string dir_template = (fs::temp_directory_path() / "launch-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, so the path is taken from the
  // string afterwards.
  ASSERT_NE(::mkdtemp(dir_template.data()), nullptr);
  const fs::path dir = dir_template;
  // A shell would split this, run the substitution and start a second command.
  const std::string name = "a b;c&d$(touch x)|e'f\"g`h`*";
  ASSERT_TRUE(launch_detached("touch", {(dir / name).string()}));
  // Once the child is reaped, touch has ended, so the file can be looked for without a race.
  EXPECT_TRUE(wait_until(has_no_children));
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(dir)) made.push_back(entry.path().filename());
  EXPECT_EQ(made, std::vector<std::string>{name});
  fs::remove_all(dir);
}

TEST(LaunchDetached, RefusesANulCharacterWithoutStartingAnything) {
  // The s suffix keeps the characters after the NUL, which a plain literal would lose.
  EXPECT_FALSE(launch_detached("/bin/true", {"a\0b"s}));
  EXPECT_FALSE(launch_detached("/bin/true\0x"s, {}));
  EXPECT_FALSE(launch_detached("", {}));
  EXPECT_TRUE(has_no_children());
}

TEST(LaunchDetached, AMissingProgramIsAnError) {
  EXPECT_FALSE(launch_detached("brindell-no-such-program", {"x"}));
  EXPECT_FALSE(launch_detached("/nonexistent/program", {}));
  // Checked at once, without waiting: a failed launch must already have cleaned up when it
  // returns.
  EXPECT_TRUE(has_no_children());
}

TEST(RunToCompletion, GivesTheExitStatusOrWhyThereIsNone) {
  EXPECT_EQ(trellis::run_to_completion("/bin/sh", {"-c", "exit 3"}), 3);
  EXPECT_EQ(trellis::run_to_completion("true", {}), 0);
  // The shell kills itself by signal, so there is no exit status to give.
  EXPECT_FALSE(trellis::run_to_completion("/bin/sh", {"-c", "kill -9 $$"}).has_value());
  EXPECT_FALSE(trellis::run_to_completion("no-such-program-anywhere", {}).has_value());
  EXPECT_FALSE(trellis::run_to_completion("/bin/echo", {"a\0b"s}).has_value());
  EXPECT_TRUE(has_no_children());
}

}  // namespace

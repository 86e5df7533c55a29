// The built program, run as a process on the simulated desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using brindell::testing::ChildProcess;
using brindell::testing::loop_is_running;
using brindell::testing::TempDir;

// Lines come without their line ends. A file that can't be opened gives an empty list, so callers
// check for that before they index.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(StartUp, WithoutADisplayEndsWith101AndSaysHowToRun) {
  TempDir dir;
  auto env = brindell::testing::isolated_environment(dir.path());
  // The GTK desktop is the default, and there is no display to open.
  env.erase("TRELLIS_BACKEND");
  env.erase("DISPLAY");
  ChildProcess program(brindell::testing::brindell_binary(), {}, env, dir.path());
  EXPECT_EQ(program.wait(20s), 101);
  const auto error = program.standard_error();
  // Three fragments are searched for instead of the whole text, so the wording between them may
  // change. They cover what failed, what is needed and how to run without a display.
  EXPECT_NE(error.find("error while building Brindell"), std::string::npos) << error;
  EXPECT_NE(error.find("X11 desktop"), std::string::npos) << error;
  EXPECT_NE(error.find("TRELLIS_BACKEND=headless"), std::string::npos) << error;
}

TEST(SingleInstance, LaterLaunchHandsOverAndExits0WhileTheFirstGoesOn) {
  TempDir dir;
  auto env = brindell::testing::isolated_environment(dir.path());
  const auto control = dir.path() / "ctl";
  auto first_env = env;
  // Only the first launch gets the control path, so an answer on that socket can come from no
  // other process.
  first_env["TRELLIS_HEADLESS_CONTROL"] = control.string();
  ChildProcess first(brindell::testing::brindell_binary(), {}, first_env, dir.path());
  ASSERT_TRUE(brindell::testing::wait_for_state(control, loop_is_running))
      << first.standard_error();

  ChildProcess second(brindell::testing::brindell_binary(), {"brindell://auth?th=abc"}, env,
                      dir.path());
  EXPECT_EQ(second.wait(20s), 0) << second.standard_error();
  EXPECT_TRUE(first.running());
  // A short limit is enough, as the loop was already seen running; this checks that it still is
  // after the hand-over.
  EXPECT_TRUE(brindell::testing::wait_for_state(control, loop_is_running, 3s));

  // A later launch that would choose the GTK desktop hands over before it
  // opens any display.
  env.erase("TRELLIS_BACKEND");
  env.erase("DISPLAY");
  ChildProcess third(brindell::testing::brindell_binary(), {}, env, dir.path());
  // The same environment without a running instance ends with 101, as the test above shows. An
  // exit with 0 therefore means that the hand-over came before the choice of desktop mattered.
  EXPECT_EQ(third.wait(20s), 0) << third.standard_error();
  EXPECT_TRUE(first.running());
}

TEST(SingleInstance, LaterLaunchWithTheSameControlPathLeavesTheFirstsSocketAndLogAlone) {
  TempDir dir;
  auto env = brindell::testing::isolated_environment(dir.path());
  const auto control = dir.path() / "ctl";
  // Set in the shared environment this time, so the second launch is told to use the very socket
  // path that the first is listening on.
  env["TRELLIS_HEADLESS_CONTROL"] = control.string();
  ChildProcess first(brindell::testing::brindell_binary(), {}, env, dir.path());
  ASSERT_TRUE(brindell::testing::wait_for_state(control, loop_is_running))
      << first.standard_error();

  ChildProcess second(brindell::testing::brindell_binary(), {"brindell://auth?th=abc"}, env,
                      dir.path());
  EXPECT_EQ(second.wait(20s), 0) << second.standard_error();
  EXPECT_TRUE(first.running());
  // The first instance's socket still answers: the later launch neither took it
  // over nor left a dead file in its place.
  const auto state = brindell::testing::control_request(control, trellis::Json{{"op", "state"}});
  // One direct request, not a polling wait. The optional is checked first because the next line
  // dereferences it.
  ASSERT_TRUE(state.has_value()) << first.standard_error();
  EXPECT_TRUE(loop_is_running(*state)) << state->dump();

  // The later launch wrote no start line of its own: the lines after the
  // first instance's are those of the link it handed over.
  const auto log = lines_of(dir.path() / "state" / "com.brindell.desktop" / "logs" / "links.log");
  // Must hold before log[0] is read.
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log[0].ends_with(" start 0.1.6")) << log[0];
  // The spaces around the word keep the count to start entries; a second one would mean that the
  // later launch had opened the log as if it were the first.
  EXPECT_EQ(std::ranges::count_if(log, [](const std::string& line) { return line.find(" start ") != std::string::npos; }),
            1)
      << testing::PrintToString(log);
}

TEST(SingleInstance, KilledFirstInstanceDoesNotBlockTheNext) {
  TempDir dir;
  auto env = brindell::testing::isolated_environment(dir.path());
  env["TRELLIS_HEADLESS_CONTROL"] = (dir.path() / "ctl1").string();
  {
    // The inner scope destroys the killed process object before the next launch. Both launches use
    // the same directory, so whatever the first left behind there is still present.
    ChildProcess first(brindell::testing::brindell_binary(), {}, env, dir.path());
    ASSERT_TRUE(brindell::testing::wait_for_state(dir.path() / "ctl1", loop_is_running));
    first.kill_now();
  }
  // A fresh socket path, so that an answer on it can only be from the new process and not depend
  // on a file left at the old one.
  env["TRELLIS_HEADLESS_CONTROL"] = (dir.path() / "ctl2").string();
  ChildProcess next(brindell::testing::brindell_binary(), {}, env, dir.path());
  EXPECT_TRUE(brindell::testing::wait_for_state(dir.path() / "ctl2", loop_is_running))
      << next.standard_error();
  EXPECT_TRUE(next.running());
}

TEST(SingleInstance, TwoLaunchesAtOnceGiveExactlyOneFirstInstance) {
  TempDir dir;
  const auto env = brindell::testing::isolated_environment(dir.path());
  auto env_a = env;
  auto env_b = env;
  env_a["TRELLIS_HEADLESS_CONTROL"] = (dir.path() / "ctla").string();
  env_b["TRELLIS_HEADLESS_CONTROL"] = (dir.path() / "ctlb").string();
  // Neither launch is waited for before the other starts, so either may win; the rest of the test
  // must not assume which.
  ChildProcess a(brindell::testing::brindell_binary(), {}, env_a, dir.path());
  ChildProcess b(brindell::testing::brindell_binary(), {}, env_b, dir.path());
  // One of them hands over and ends with 0; the other keeps running.
  const auto until = std::chrono::steady_clock::now() + 20s;
  // Ends as soon as one of the two has exited, or at the deadline if neither does.
  while (a.running() && b.running() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  // Fails in both wrong outcomes: two programs still running, or both gone.
  ASSERT_NE(a.running(), b.running()) << a.standard_error() << b.standard_error();
  // From here on the names follow the outcome, so the checks below read the same whichever process
  // won.
  auto& ended = a.running() ? b : a;
  auto& first = a.running() ? a : b;
  // The process has already ended, so this mostly collects its exit code.
  EXPECT_EQ(ended.wait(1s), 0) << ended.standard_error();
  // Comparing addresses finds out which process the reference stands for, and so which socket path
  // it was given.
  const auto control = &first == &a ? dir.path() / "ctla" : dir.path() / "ctlb";
  EXPECT_TRUE(brindell::testing::wait_for_state(control, loop_is_running));
}

}  // namespace

// When the simulated desktop starts serving its control socket.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/headless/headless_desktop.hpp"
#include "tests/support/process.hpp"

namespace {

namespace fs = std::filesystem;
using brindell::testing::TempDir;
using trellis::Json;
using trellis::headless::HeadlessDesktop;

class NoSink final : public trellis::DesktopSink {
 public:
  void drain_tasks() override {}
  bool window_event(trellis::WindowId, trellis::WindowEventKind) override { return false; }
  void menu_event(std::string_view) override {}
  void tray_event(const trellis::TrayEvent&) override {}
  void page_command(trellis::WindowId, std::string_view, trellis::CommandPayload,
                    std::move_only_function<void(std::expected<Json, Json>)> reply) override {
    reply(std::unexpected(Json("no page here")));
  }
  void page_navigated(trellis::WindowId, std::string_view) override {}
  void page_menu_event(std::uint64_t) override {}
};

// Runs the desktop's loop on another thread while `body` runs, then stops it.
// The stop is repeated until the loop has ended, in case it began only after
// the first stop.
void run_loop_while(trellis::headless::HeadlessDesktop& desktop, trellis::DesktopSink& sink,
                    const std::function<void()>& body) {
  std::atomic<bool> ended{false};
  std::thread loop([&] {
    desktop.run_loop(sink);
    ended = true;
  });
  body();
  while (!ended) {
    desktop.stop_loop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  loop.join();
}

TEST(ControlStart, TheSocketIsServedOnlyOnceTheLoopRunsAndGoesWithTheDesktop) {
  TempDir dir;
  const fs::path control = dir.path() / "ctl";
  {
    HeadlessDesktop desktop(control);
    // A launch that ends before its loop runs leaves the path as it found it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(control)));

    NoSink sink;
    run_loop_while(desktop, sink, [&] {
      EXPECT_TRUE(brindell::testing::wait_for_state(
          control, [](const Json& state) { return state.value("loop_running", false); }));
    });
    // A loop run again keeps the one server.
    run_loop_while(desktop, sink, [&] {
      EXPECT_TRUE(brindell::testing::wait_for_state(
          control, [](const Json& state) { return state.value("loop_running", false); }));
    });
    EXPECT_TRUE(fs::is_socket(control));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(control)));
}

TEST(ControlStartDeathTest, ASocketThatCannotBeServedEndsTheProcessWith101) {
  TempDir dir;
  const fs::path taken = dir.path() / "taken";
  std::ofstream(taken) << "not a socket";
  const fs::path cases[] = {
      taken,
      dir.path() / "missing" / "ctl",
      dir.path() / std::string(120, 'x'),
  };
  for (const fs::path& control : cases) {
    SCOPED_TRACE(control.string());
    EXPECT_EXIT(
        {
          HeadlessDesktop desktop(control);
          NoSink sink;
          desktop.run_loop(sink);
        },
        testing::ExitedWithCode(101), "^headless control socket: .+\n$");
  }
  // The file that is no socket stays as it was.
  std::ifstream in(taken);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "not a socket");
}

}  // namespace

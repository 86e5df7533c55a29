/*
 * Checks which URL the web app is opened at and what becomes of the "main" window, using a
 * headless desktop that records browser launches instead of making them. The path rule is tested
 * alone first, then whole calls with no main window, with one that gets destroyed, and with one
 * whose destruction fails. The later tests cover rejected input and calls from a worker thread.
 * Where a test runs the event loop, it takes the handle or desktop pointer it needs before the
 * application is moved into run_until_exit.
 */
#include "commands/open_web_app.hpp"

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/window.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using namespace std::string_view_literals;
using brindell::open_web_app;
using brindell::path_from_hash;
using brindell::testing::build_headless_app;
using trellis::ApplicationHandle;

// A leading '#' gets "/" put in front, a leading '/' leaves the text untouched, and anything else,
// including empty text, gives "/#today". Nothing is trimmed, so " #today" counts as starting with
// a space and falls to the default.
TEST(PathFromHash, IsDecidedByTheFirstCharacter) {
  const struct {
    std::string_view hash;
    std::string_view path;
  } cases[] = {
      {"", "/#today"},
      {"#", "/#"},
      {"#today", "/#today"},
      {"#settings/a b", "/#settings/a b"},
      {"/", "/"},
      {"//x", "//x"},
      {"/a?b=c", "/a?b=c"},
      {"today", "/#today"},
      {" #today", "/#today"},
      {"?x", "/#today"},
      {"1", "/#today"},
      {"\xc3\xa9", "/#today"},
  };
  // The quotes keep the empty hash visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(path_from_hash(c.hash), c.path) << '"' << c.hash << '"';
}

constexpr std::string_view kBase = "http://localhost:5173";

class OpenWebApp : public ::testing::Test {
 protected:
  // Set before the application starts any thread.
  void SetUp() override { ASSERT_EQ(::setenv("BRINDELL_URL", "http://localhost:5173/", 1), 0); }
};

// The label is what find_window looks up later. The local window handle is dropped on return, yet
// the window stays open and can be found again.
trellis::Status make_main_window(const ApplicationHandle& app) {
  trellis::WindowOptions options;
  options.label = "main";
  options.url = "https://app.brindell.example/";
  auto window = trellis::build_webview_window(app, options);
  if (!window) return std::unexpected(window.error());
  return {};
}

// Runs `task` on the loop from a task posted by another thread, so that it
// runs after everything queued before it.
void post_from_another_thread(const ApplicationHandle& app, trellis::Task task) {
  // Capturing by reference works because join() waits for the thread before either parameter goes
  // out of scope. It also means the task is already queued when this function returns.
  std::thread([&app, &task] {
    EXPECT_TRUE(trellis::post_to_main_thread(app, std::move(task)));
  }).join();
}

TEST_F(OpenWebApp, OpensTheBaseUrlAndPathWhenThereIsNoMainWindow) {
  auto test_app = build_headless_app(trellis::create_application_builder());
  open_web_app(test_app.handle(), "#today");
  open_web_app(test_app.handle(), "");
  open_web_app(test_app.handle(), "//x?y");
  EXPECT_EQ(test_app.desktop->snapshot().browser_launches,
            (std::vector<std::string>{std::string(kBase) + "/#today",
                                      std::string(kBase) + "/#today",
                                      std::string(kBase) + "//x?y"}));
}

TEST_F(OpenWebApp, OpensTheBrowserFirstAndDestroysMainOnceTheQueueRuns) {
  auto builder = trellis::create_application_builder();
  // Still null while the setup callback is being defined. The callback holds it by reference and
  // therefore sees the value assigned just before the loop is run.
  trellis::headless::HeadlessDesktop* desktop = nullptr;
  builder.set_setup([&desktop](const ApplicationHandle& app) -> trellis::Status {
    if (auto made = make_main_window(app); !made) return made;
    open_web_app(app, "#today");
    EXPECT_TRUE(trellis::find_window(app, "main")) << "the destroy is only queued";
    EXPECT_EQ(desktop->snapshot().browser_launches,
              std::vector<std::string>{std::string(kBase) + "/#today"});
    post_from_another_thread(app, [app, &desktop] {
      EXPECT_FALSE(trellis::find_window(app, "main"));
      EXPECT_TRUE(desktop->snapshot().windows.empty());
      // Ends the loop; the 0 is the exit code compared at the end of the test.
      trellis::exit_application(app, 0);
    });
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  desktop = test_app.desktop;
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
}

TEST_F(OpenWebApp, OpensTheBrowserWhenTheDestroyCannotBeQueued) {
  auto builder = trellis::create_application_builder();
  builder.set_setup([](const ApplicationHandle& app) -> trellis::Status {
    if (auto made = make_main_window(app); !made) return made;
    // Asking for the exit during setup ends the loop with "main" still present, the state the rest
    // of the test depends on.
    trellis::exit_application(app, 0);
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  const auto app = test_app.handle();
  ASSERT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  // These two assertions establish the precondition: the window is still found, but destroying it
  // fails. Without them the launch below could pass without meeting the failure.
  auto main = trellis::find_window(app, "main");
  ASSERT_TRUE(main);
  ASSERT_FALSE(trellis::destroy_window(*main)) << "the loop has ended";

  open_web_app(app, "#today");
  EXPECT_EQ(test_app.desktop->snapshot().browser_launches,
            std::vector<std::string>{std::string(kBase) + "/#today"});
}

TEST_F(OpenWebApp, AHashWithANulCharacterLeavesTheBrowserUnopened) {
  auto test_app = build_headless_app(trellis::create_application_builder());
  // The sv suffix keeps the characters from the NUL onwards. As a plain C string this would shrink
  // to "#to", an acceptable hash.
  open_web_app(test_app.handle(), "#to\0day"sv);
  open_web_app(test_app.handle(), "/\0"sv);
  brindell::open_in_browser(test_app.handle(), "https://x.example/\0evil"sv);
  EXPECT_TRUE(test_app.desktop->snapshot().browser_launches.empty());
}

// Runs open_web_app on a worker thread and tells whether it returned in time.
bool open_from_a_worker(const ApplicationHandle& app, std::string hash) {
  // Shared with the worker, which may outlive this function after a timeout. The handle and hash
  // are captured by value for the same reason.
  auto returned = std::make_shared<std::promise<void>>();
  auto done = returned->get_future();
  std::thread worker([app, hash = std::move(hash), returned] {
    open_web_app(app, hash);
    returned->set_value();
  });
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Joining would block on the stuck call, and destroying a joinable std::thread terminates the
    // program.
    worker.detach();
    return false;
  }
  worker.join();
  return true;
}

TEST_F(OpenWebApp, FromAWorkerTheLaunchIsAttemptedBeforeItReturnsWhetherOrNotTheLoopRuns) {
  auto test_app = build_headless_app(trellis::create_application_builder());
  const auto app = test_app.handle();
  // The loop does not run yet, so a worker that waited for it would never return.
  ASSERT_TRUE(open_from_a_worker(app, "#before")) << "open_web_app waited for the event loop";
  EXPECT_EQ(test_app.desktop->snapshot().browser_launches,
            std::vector<std::string>{std::string(kBase) + "/#before"});

  // Queued before the loop starts, so that the loop finds its exit request waiting and returns.
  ASSERT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
  ASSERT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  // Once the loop has ended, a launch is still attempted, not dropped.
  ASSERT_TRUE(open_from_a_worker(app, "#after"));
  EXPECT_EQ(test_app.desktop->snapshot().browser_launches,
            (std::vector<std::string>{std::string(kBase) + "/#before",
                                      std::string(kBase) + "/#after"}));
}

}  // namespace

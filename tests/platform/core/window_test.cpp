/*
 * Runs an application on a headless desktop and checks window lookup, queries and destruction by
 * label. The tests do their work in the setup callback and hand follow-up steps to other threads
 * or to the main-thread queue. A posted task ends the loop with exit_application, whose code 0 is
 * what run_until_exit must return.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/window.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using brindell::testing::build_headless_app;

TEST(Windows, FoundByLabelFromAnyThreadAndQueriedThroughTheLoop) {
  auto builder = trellis::create_application_builder();
  builder.set_setup([](const trellis::ApplicationHandle& app) -> trellis::Status {
    trellis::WindowOptions options;
    options.label = "widget";
    options.url = "https://app.brindell.example/widget";
    options.inner_size = {340, 400};
    auto window = trellis::build_webview_window(app, options);
    if (!window) return std::unexpected(window.error());
    EXPECT_FALSE(trellis::build_webview_window(app, options)) << "labels are unique";
    // Detached, not joined: the window queries below are answered through the loop, which this
    // callback holds up until it returns, so a join here would deadlock. The handle is captured by
    // value because the thread can outlive the callback's reference.
    std::thread([app] {
      auto found = trellis::find_window(app, "widget");
      ASSERT_TRUE(found);
      EXPECT_FALSE(trellis::find_window(app, "Widget"));
      auto size = trellis::get_window_inner_size(*found);
      ASSERT_TRUE(size);
      EXPECT_EQ(*size, (trellis::PhysicalSize{340, 400}));
      EXPECT_TRUE(trellis::hide_window(*found));
      EXPECT_EQ(trellis::is_window_visible(*found), false);
      (void)trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); });
    }).detach();
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
}

TEST(Windows, DestroyIsQueuedAndTheLabelIsFreedAfterwards) {
  auto builder = trellis::create_application_builder();
  builder.set_setup([](const trellis::ApplicationHandle& app) -> trellis::Status {
    trellis::WindowOptions options;
    options.label = "main";
    auto window = trellis::build_webview_window(app, options);
    if (!window) return std::unexpected(window.error());
    EXPECT_TRUE(trellis::destroy_window(*window));
    EXPECT_TRUE(trellis::find_window(app, "main")) << "the destroy waits for the queue";
    (void)trellis::post_to_main_thread(app, [app] {});
    // This join cannot block, since the thread only posts and does not wait for the task. The task
    // has its turn behind the queued destroy, so the label is gone when it looks.
    std::thread([app] {
      (void)trellis::post_to_main_thread(app, [app] {
        EXPECT_FALSE(trellis::find_window(app, "main"));
        trellis::exit_application(app, 0);
      });
    }).join();
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
}

}  // namespace

/*
 * Tests the functions that build menu items, from the event loop's thread and from other threads.
 * On the loop's thread they are called inside the setup callback and create the item directly.
 * From another thread the creation is handed to the loop and the caller waits for the result. The
 * later tests cover what happens when no item can be made: the caller must get a failure and must
 * not be left waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "shell/menu_items.hpp"
#include "tests/support/run_loop.hpp"

namespace {

using brindell::testing::build_headless_app;
using brindell::testing::run_in_setup;
using trellis::ApplicationHandle;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

// Accelerator text that does not parse costs the item only its shortcut: it is still created,
// enabled, and reports no accelerator, just as when no text is given.
TEST(MenuItems, TakeAnAcceleratorOnlyWhenItsTextParses) {
  struct Case {
    std::optional<std::string_view> text;
    std::optional<trellis::Accelerator> expected;
  };
  // CmdOrCtrl is expected to become the control modifier, with "Q" kept apart as the key.
  const Case cases[] = {
      {"CmdOrCtrl+Q",
       trellis::Accelerator{static_cast<std::uint8_t>(trellis::Modifier::control), "Q"}},
      {"Nonsense+", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  (void)run_in_setup([&cases](const ApplicationHandle& app, HeadlessDesktop&) {
    for (const auto& [text, expected] : cases) {
      auto item = brindell::make_menu_item_with_accelerator(app, "quit", "Quit Brindell", text);
      ASSERT_TRUE(item) << item.error().message;
      EXPECT_EQ((*item)->id(), "quit");
      EXPECT_EQ((*item)->text(), "Quit Brindell");
      EXPECT_TRUE((*item)->enabled());
      EXPECT_EQ((*item)->accelerator(), expected) << text.value_or("(none)");
    }
    auto plain = brindell::make_menu_item(app, "open", "Open Brindell in browser");
    ASSERT_TRUE(plain);
    EXPECT_TRUE((*plain)->enabled());
    EXPECT_FALSE((*plain)->accelerator());
  });
}

TEST(MenuItems, VersionItemIsAlwaysTheDisabledVersionId) {
  (void)run_in_setup([](const ApplicationHandle& app, HeadlessDesktop&) {
    // The text has no influence on the id. Even a version text of "quit" yields the id "version",
    // so it cannot be mistaken for the quit item.
    for (const std::string_view text : {"Brindell 0.1.6", "quit", ""}) {
      auto item = brindell::make_version_menu_item(app, text);
      ASSERT_TRUE(item);
      EXPECT_EQ((*item)->id(), "version");
      EXPECT_EQ((*item)->text(), text);
      EXPECT_FALSE((*item)->enabled());
      EXPECT_FALSE((*item)->accelerator());
    }
  });
}

TEST(MenuItems, FromAnotherThreadReturnOnlyOnceTheLoopCreatedTheItem) {
  // Atomic because the worker writes it while the loop's thread reads it in setup.
  std::atomic<bool> returned{false};
  auto builder = trellis::create_application_builder();
  builder.set_setup([&returned](const ApplicationHandle&) -> trellis::Status {
    // The worker's task, posted before or during setup, runs only after it.
    EXPECT_FALSE(returned);
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  // Taken before the application is moved into the loop, as the worker needs a handle of its own.
  const auto app = test_app.handle();
  std::thread worker([app, &returned] {
    // The item exists only if the loop ran the task: off the loop's thread the
    // platform refuses to create it.
    auto item = brindell::make_menu_item(app, "toggle", "Show / Hide");
    // Set straight after the call returns, so a constructor that came back without waiting for the
    // loop could be caught by the check in setup.
    returned = true;
    ASSERT_TRUE(item) << item.error().message;
    EXPECT_EQ((*item)->id(), "toggle");
    EXPECT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
  });
  // The loop runs on this thread and serves the worker's request. Joining first would leave both
  // waiting for each other.
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  worker.join();
  EXPECT_TRUE(returned);
}

TEST(MenuItems, BackendFailureIsTheConstructorsFailure) {
  (void)run_in_setup([](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    // One failing backend operation is enough for all three functions, so none of them may hide
    // the error or return an empty item.
    desktop.set_failing(Operation::create_menu_item, true);
    EXPECT_FALSE(brindell::make_menu_item(app, "open", "Open"));
    EXPECT_FALSE(brindell::make_menu_item_with_accelerator(app, "quit", "Quit", "CmdOrCtrl+Q"));
    EXPECT_FALSE(brindell::make_version_menu_item(app, "Brindell 0.1.6"));
  });
}

// Calls `constructor` on another thread and fails the test if it hangs.
template <class Constructor>
trellis::Result<trellis::MenuItemHandle> on_other_thread_with_deadline(Constructor constructor) {
  // The packaged task carries the result over to the future, which can be waited on with a limit,
  // unlike a thread's join.
  std::packaged_task<trellis::Result<trellis::MenuItemHandle>()> task(std::move(constructor));
  auto answer = task.get_future();
  // Detached because a hung thread could never be joined.
  std::thread(std::move(task)).detach();
  if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the constructor hung";
    // Returning is not possible here: there is no result to give, and the stuck thread would go on
    // using the test's objects.
    std::abort();
  }
  return answer.get();
}

TEST(MenuItems, FailInsteadOfHangingWhenTheLoopIsGoneOrNotYetRunning) {
  // Optional because the thread is only started inside setup, once the loop has reached it.
  std::optional<std::thread> queued_late;
  auto builder = trellis::create_application_builder();
  builder.set_setup([&queued_late](const ApplicationHandle& app) -> trellis::Status {
    // The exit is requested before the thread starts, so its request cannot get ahead of it.
    trellis::exit_application(app, 0);
    // Posted behind the exit request, or after the loop ended: either way the
    // item never arrives.
    queued_late.emplace([app] { EXPECT_FALSE(brindell::make_menu_item(app, "open", "Open")); });
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  const auto app = test_app.handle();
  // On the event-loop thread before the loop runs, waiting would block forever.
  EXPECT_FALSE(brindell::make_menu_item(app, "open", "Open"));
  ASSERT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  queued_late->join();

  // By now the loop has ended, and nothing will ever take the request. The deadline turns a wait
  // without end into a test failure.
  auto late = on_other_thread_with_deadline(
      [app] { return brindell::make_version_menu_item(app, "Brindell 0.1.6"); });
  EXPECT_FALSE(late);
}

}  // namespace

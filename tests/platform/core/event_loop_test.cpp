/*
 * Takes headless applications from a builder with a setup function through run_until_exit to what
 * their handles still do once the loop has ended. Tasks reach the main thread through
 * post_to_main_thread or, where the caller waits for an answer, run_on_main_thread;
 * exit_application ends the loop with the code that run_until_exit returns. The application is
 * moved into run_until_exit, so tests that need a handle later take it first. Further tests cover
 * managed state, the start of plugins and the clean-ups before exit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/exit_cleanup.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/process.hpp"
#include "platform/core/thread.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using brindell::testing::build_headless_app;
using trellis::ApplicationHandle;

TEST(EventLoop, PostRunsInlineOnTheMainThreadAndQueuedFromOthers) {
  std::vector<std::string> order;
  auto builder = trellis::create_application_builder();
  builder.set_setup([&order](const ApplicationHandle& app) -> trellis::Status {
    order.push_back("setup begins");
    // Setup already runs on the main thread, so the task runs inside this call and its entry lands
    // between the two setup entries.
    EXPECT_TRUE(trellis::post_to_main_thread(app, [&order] { order.push_back("inline"); }));
    order.push_back("setup ends");
    std::thread other([app, &order] {
      EXPECT_TRUE(trellis::post_to_main_thread(app, [app, &order] {
        EXPECT_TRUE(trellis::is_main_thread(app));
        order.push_back("from another thread");
        // The request does not cut the running task short: the next line still executes, and the 7
        // comes back from run_until_exit.
        trellis::exit_application(app, 7);
        order.push_back("after the exit request");
      }));
    });
    // Joining here proves that posting from another thread does not wait for the task, as the main
    // thread is still busy in setup. It also keeps the two threads from touching the vector at the
    // same time.
    other.join();
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 7);
  EXPECT_EQ(order, (std::vector<std::string>{"setup begins", "inline", "setup ends",
                                             "from another thread", "after the exit request"}));
}

TEST(EventLoop, TaskPostedBeforeTheLoopRunsAfterSetup) {
  std::vector<std::string> order;
  auto builder = trellis::create_application_builder();
  builder.set_setup([&order](const ApplicationHandle&) -> trellis::Status {
    order.push_back("setup");
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  const auto app = test_app.handle();
  std::thread early([app, &order] {
    EXPECT_TRUE(trellis::post_to_main_thread(app, [app, &order] {
      order.push_back("early task");
      trellis::exit_application(app, 0);
    }));
  });
  // The task is in the queue before run_until_exit is called, yet setup must still come first in
  // the recorded order.
  early.join();
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"setup", "early task"}));
}

TEST(EventLoop, PostingFailsAndWaitersFailOnceTheLoopHasEnded) {
  auto builder = trellis::create_application_builder();
  builder.set_setup([](const ApplicationHandle& app) -> trellis::Status {
    trellis::exit_application(app, 0);
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  const auto app = test_app.handle();
  ASSERT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);

  std::thread other([app] {
    // The return value alone tells the caller that the task was refused; the FAIL inside would
    // show that it ran after all.
    EXPECT_FALSE(trellis::post_to_main_thread(app, [] { FAIL() << "ran after the loop ended"; }));
    // The caller is not the main thread, so this would block for an answer that no loop can give;
    // it has to come back with an error instead.
    auto answer = trellis::run_on_main_thread<int>(app, [] { return trellis::Result<int>(1); });
    EXPECT_FALSE(answer.has_value());
  });
  other.join();
}

TEST(EventLoop, WaitersStillQueuedWhenTheLoopEndsFailInsteadOfHanging) {
  std::atomic<bool> waiter_failed{false};
  // Declared outside setup so that the thread outlives it and can be joined after the loop has
  // ended.
  std::optional<std::thread> waiter;
  auto builder = trellis::create_application_builder();
  builder.set_setup([&](const ApplicationHandle& app) -> trellis::Status {
    // The exit request is queued first, so the waiter's request is still
    // queued when the loop ends.
    trellis::exit_application(app, 0);
    // This flag is local to setup although the thread holds a reference to it. That works because
    // the thread touches it just once, and setup does not go on before it has seen that write.
    std::atomic<bool> posted{false};
    waiter.emplace([app, &waiter_failed, &posted] {
      posted = true;
      auto answer = trellis::run_on_main_thread<int>(app, [] { return trellis::Result<int>(1); });
      waiter_failed = !answer.has_value();
    });
    while (!posted) std::this_thread::yield();
    // The flag is set just before the request is made, so the pause gives the waiter time to queue
    // it while setup still holds the main thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  ASSERT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  // If the waiter were never answered, this join would hang the test.
  waiter->join();
  EXPECT_TRUE(waiter_failed);
}

TEST(EventLoop, FailingSetupIsReportedAndGives101) {
  auto builder = trellis::create_application_builder();
  builder.set_setup([](const ApplicationHandle&) -> trellis::Status {
    return trellis::fail("no window");
  });
  auto test_app = build_headless_app(std::move(builder));
  testing::internal::CaptureStderr();
  // A failing setup does not surface as an error value: the loop's exit code is 101 and the
  // message goes to standard error.
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 101);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to setup app: no window"),
            std::string::npos);
}

TEST(EventLoop, ExitAfterTheLoopEndedEndsTheProcessWithTheCode) {
  auto builder = trellis::create_application_builder();
  builder.set_setup([](const ApplicationHandle& app) -> trellis::Status {
    trellis::exit_application(app, 0);
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  const auto app = test_app.handle();
  ASSERT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  // With no loop left to return a code, the call itself ends the process. EXPECT_EXIT runs it in a
  // child process, so the test program carries on.
  EXPECT_EXIT(trellis::exit_application(app, 3), testing::ExitedWithCode(3), "");
}

struct Counter {
  int value = 0;
};

TEST(ManagedState, IsFoundByType) {
  auto test_app = build_headless_app(trellis::create_application_builder());
  const auto app = test_app.handle();
  // A type that was not registered yet gives a null pointer, not an error.
  EXPECT_EQ(trellis::get_managed_state<Counter>(app), nullptr);
  trellis::manage_state(app, std::make_shared<Counter>(Counter{4}));
  ASSERT_NE(trellis::get_managed_state<Counter>(app), nullptr);
  EXPECT_EQ(trellis::get_managed_state<Counter>(app)->value, 4);
}

// Notes its name in a list shared with the test when it is started, before it fails if told to, so
// a failing plugin shows up in the list too.
class RecordingPlugin final : public trellis::Plugin {
 public:
  RecordingPlugin(std::string name, std::vector<std::string>& started, bool fails = false)
      : name_(std::move(name)), started_(started), fails_(fails) {}
  std::string_view name() const override { return name_; }
  trellis::Status start(const ApplicationHandle&) override {
    started_.push_back(name_);
    if (fails_) return trellis::fail("broken");
    return {};
  }

 private:
  std::string name_;
  // Held by reference because the builder owns the plugins; the list must outlive them.
  std::vector<std::string>& started_;
  bool fails_;
};

TEST(Builder, StartsServicesInRegistrationOrderAndStopsAtAFailure) {
  std::vector<std::string> started;
  auto builder = trellis::create_application_builder();
  builder.register_plugin(std::make_unique<RecordingPlugin>("first", started));
  builder.register_plugin(std::make_unique<RecordingPlugin>("second", started, true));
  builder.register_plugin(std::make_unique<RecordingPlugin>("third", started));
  // Built directly, not through the headless helper, because the test needs the error that the
  // build returns.
  auto app = trellis::build_application(std::move(builder), brindell::testing::minimal_context(),
                                        std::make_unique<trellis::headless::HeadlessDesktop>());
  ASSERT_FALSE(app);
  EXPECT_NE(app.error().message.find("\"second\""), std::string::npos);
  // "third" is missing: the failure of "second" ends the build before the next plugin is started.
  EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

namespace {

TEST(ExitCleanup, EachCleanUpRunsOnceHoweverOftenItIsAskedFor) {
  auto test_app = build_headless_app(trellis::create_application_builder());
  int first = 0;
  int second = 0;
  trellis::add_exit_cleanup(test_app.handle(), [&first] { ++first; });
  trellis::add_exit_cleanup(test_app.handle(), [&second] { ++second; });
  trellis::clean_up_before_exit(test_app.handle());
  // The second call finds nothing left to do, so both counters stay at 1.
  trellis::clean_up_before_exit(test_app.handle());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// The request ends the process, so this runs in a child.
TEST(ExitCleanupDeathTest, AnExitRequestThatCannotBeDeliveredCleansUpAndEndsTheProcess) {
  const auto run = [] {
    auto test_app = build_headless_app(trellis::create_application_builder());
    const auto app = test_app.handle();
    trellis::add_exit_cleanup(app, [] { trellis::write_to_stderr("cleaned up"); });
    // Queued before the loop starts, this ends it with code 0 and leaves the later request for 7
    // without a loop to deliver it to.
    EXPECT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
    (void)trellis::run_until_exit(std::move(test_app.app));
    trellis::exit_application(app, 7);
    trellis::write_to_stderr("exit_application returned");
    // Reached only if exit_application returns; the code 9 would then differ from the expected 7.
    trellis::end_process(9);
  };
  // The pattern is anchored at both ends, so it covers all that the child writes to standard
  // error: the clean-up ran exactly once and the line after the exit request was not reached.
  EXPECT_EXIT(run(), testing::ExitedWithCode(7), "^cleaned up\n$");
}

}  // namespace

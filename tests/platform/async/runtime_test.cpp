/*
 * Checks tasks spawned on the shared run time, which a thread must enter before it spawns
 * anything. The value returned by enter_async_runtime is held in a local, and the tasks outlive
 * the scope it sits in. The test that shuts the run time down stands last, since tests that need
 * their tasks to run could not follow it in the same process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/async/runtime.hpp"

namespace {

using namespace std::chrono_literals;

TEST(AsyncRuntime, RunsTasksOnWorkerThreadsOfTheEnteredRunTime) {
  std::promise<std::thread::id> ran_on;
  auto answer = ran_on.get_future();
  {
    const auto entered = trellis::async::enter_async_runtime();
    // The handle is detached at once, so the promise is the one way left to learn where the task
    // ran.
    trellis::async::spawn_async_task([&ran_on] { ran_on.set_value(std::this_thread::get_id()); })
        .detach();
  }
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
  EXPECT_NE(answer.get(), std::this_thread::get_id());
}

TEST(AsyncRuntime, ReleasingTheHandleNeitherCancelsNorWaits) {
  std::promise<void> release;
  std::atomic<bool> done{false};
  // A shared future can be copied into the task, which then blocks until the promise is set.
  auto gate = release.get_future().share();
  trellis::async::JoinHandle handle;
  {
    const auto entered = trellis::async::enter_async_runtime();
    handle = trellis::async::spawn_async_task([gate, &done] {
      gate.wait();
      done = true;
    });
  }
  handle.detach();  // Returns at once although the task still waits.
  EXPECT_FALSE(done);
  release.set_value();
  // A detached task cannot be joined, so its end is polled for, with a limit of ten seconds.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(done);
}

TEST(AsyncRuntime, JoinWaitsForTheTask) {
  std::atomic<int> value{0};
  const auto entered = trellis::async::enter_async_runtime();
  auto handle = trellis::async::spawn_async_task([&value] { value = 42; });
  handle.join();
  EXPECT_EQ(value, 42);
}

TEST(AsyncRuntimeDeathTest, SpawningWithNoRunTimeEnteredIsAProgrammingError) {
  EXPECT_DEATH((void)trellis::async::spawn_async_task([] {}), "no run time entered");
}

TEST(AsyncRuntime, AShutDownRunTimeDropsNewTasksWithoutRunningThem) {
  auto& runtime = trellis::async::shared_runtime();
  trellis::async::shutdown_runtime(runtime);
  std::atomic<bool> ran{false};
  const auto entered = trellis::async::enter_async_runtime();
  auto handle = trellis::async::spawn_async_task([&ran] { ran = true; });
  handle.join();  // Returns: the task was dropped.
  EXPECT_FALSE(ran);
}

}  // namespace

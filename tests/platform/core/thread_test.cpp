/*
 * Checks that threads get the stack size and name asked for, that join_thread hands back the
 * result or a failure, and that a thread that cannot be created is reported to the caller.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>

#include "platform/core/thread.hpp"

namespace {

TEST(Threads, NamedThreadGetsItsStackSizeAndName) {
  auto thread = trellis::spawn_named_thread<std::pair<std::size_t, std::string>>(
      "big-stack", 8 * 1024 * 1024, [] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        std::size_t size = 0;
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        return std::pair<std::size_t, std::string>(size, name);
      });
  ASSERT_TRUE(thread);
  auto result = trellis::join_thread(std::move(*thread));
  ASSERT_TRUE(result);
  // The system may round the size up, so it is a lower bound.
  EXPECT_GE(result->first, 8u * 1024 * 1024);
  EXPECT_EQ(result->second, "big-stack");
}

TEST(Threads, EscapedExceptionIsAnAbnormalEndReportedOnStandardError) {
  testing::internal::CaptureStderr();
  auto thread = trellis::spawn_named_thread<int>("failing", trellis::kDefaultThreadStack,
                                                 []() -> int { throw std::runtime_error("boom"); });
  ASSERT_TRUE(thread);
  // The exception does not cross into the joining thread; the caller sees a failed join, and the
  // details go to standard error.
  EXPECT_FALSE(trellis::join_thread(std::move(*thread)));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("failing"), std::string::npos);
  EXPECT_NE(err.find("boom"), std::string::npos);
}

TEST(Threads, NormalEndAndImpossibleStack) {
  auto thread = trellis::spawn_thread([] {});
  ASSERT_TRUE(thread);
  // With no value to return, the join reports how the thread ended.
  EXPECT_EQ(trellis::join_thread(std::move(*thread)), trellis::ThreadEnd::normal);
  // Below the system's minimum stack: the thread cannot be created.
  EXPECT_FALSE(trellis::spawn_named_thread("tiny", 1, [] {}));
}

}  // namespace

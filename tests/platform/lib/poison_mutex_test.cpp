/*
 * Pins down when PoisonMutex counts as poisoned: only if an exception that began during a guard's
 * life is still unwinding when the guard goes. Each test ends its guard in an inner scope or try
 * block, then locks again and reads the flag and the value.
 */
#include "platform/lib/poison_mutex.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trellis {
namespace {

TEST(PoisonMutexTest, LocksAndReleases) {
  PoisonMutex<std::vector<int>> mutex({1});
  {
    auto [guard, poisoned] = mutex.lock();
    EXPECT_FALSE(poisoned);
    guard->push_back(2);
  }
  auto [guard, poisoned] = mutex.lock();
  EXPECT_FALSE(poisoned);
  EXPECT_EQ(*guard, (std::vector<int>{1, 2}));
  EXPECT_FALSE(mutex.is_poisoned());
}

TEST(PoisonMutexTest, ThrowWhileHoldingPoisonsForGood) {
  PoisonMutex<std::string> mutex;
  try {
    // Declared inside the try block, so the guard is destroyed by the unwinding, before the
    // handler runs.
    auto locked = mutex.lock();
    *locked.guard = "half";
    throw std::runtime_error("fails midway");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(mutex.is_poisoned());
  // The second round shows that an ordinary lock and release does not clear the poison.
  for (int i = 0; i < 2; ++i) {
    auto [guard, poisoned] = mutex.lock();
    EXPECT_TRUE(poisoned);
    EXPECT_EQ(*guard, "half");
  }
}

TEST(PoisonMutexTest, MovedGuardPoisonsOnlyOnce) {
  PoisonMutex<int> mutex(7);
  {
    auto locked = mutex.lock();
    // Both guards are destroyed at the end of the scope; the emptied one must neither release nor
    // poison.
    auto moved = std::move(locked.guard);
    ++*moved;
  }
  auto [guard, poisoned] = mutex.lock();
  EXPECT_FALSE(poisoned);
  EXPECT_EQ(*guard, 8);
}

// Locks and releases the mutex from its destructor, which runs while an
// exception thrown in its scope unwinds.
struct LocksOnUnwind {
  PoisonMutex<int>& mutex;
  bool saw_poison = true;
  ~LocksOnUnwind() {
    // The exception is already in flight when this guard is made, so its release must not count as
    // a failure under the lock.
    auto [guard, poisoned] = mutex.lock();
    ++*guard;
    saw_poison = poisoned;
  }
};

TEST(PoisonMutexTest, GuardTakenDuringUnwindingDoesNotPoison) {
  PoisonMutex<int> mutex(0);
  try {
    LocksOnUnwind locker{mutex};
    throw std::runtime_error("unwinds through the locker");
  } catch (const std::runtime_error&) {
  }
  auto [guard, poisoned] = mutex.lock();
  EXPECT_FALSE(poisoned);
  // 1 proves that the destructor did take the lock.
  EXPECT_EQ(*guard, 1);
}

TEST(PoisonMutexTest, GuardHeldAcrossACaughtExceptionDoesNotPoison) {
  PoisonMutex<int> mutex(0);
  {
    auto locked = mutex.lock();
    try {
      throw std::runtime_error("handled inside");
    } catch (const std::runtime_error&) {
      *locked.guard = 1;
    }
  }
  EXPECT_FALSE(mutex.is_poisoned());
}

}  // namespace
}  // namespace trellis

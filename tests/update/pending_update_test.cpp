/*
 * Tests the pending-update slot directly: a second store replaces the first pair, a take empties
 * the slot, and a poisoned slot refuses both store and take while keeping its content. The first
 * test ends with the slot empty, and the poisoning stays inside a child process.
 */
#include "update/pending_update.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/update/slot_helpers.hpp"

namespace {

using brindell::testing::poison_pending_update;
using brindell::testing::store_update;

TEST(PendingUpdate, StoreReplacesAndTakeEmpties) {
  EXPECT_FALSE(brindell::take_pending_update()) << "empty before anything is stored";
  store_update("0.2.0", {1, 2, 3});
  store_update("0.3.0", {9});
  auto taken = brindell::take_pending_update();
  ASSERT_TRUE(taken);
  EXPECT_EQ(trellis::format_version(taken->update.version), "0.3.0");
  EXPECT_TRUE(std::ranges::equal(taken->installer.bytes(), std::vector<std::uint8_t>{9}));
  EXPECT_FALSE(brindell::take_pending_update()) << "a second take finds nothing";
}

// The slot is process-wide and poisoned for good, so this runs in a child.
TEST(PendingUpdateDeathTest, APoisonedSlotKeepsWhatItHeld) {
  // The child reports through its exit code and stderr: a failed check prints its own line and
  // exits with 1, so it misses both the code and the text expected here.
  EXPECT_EXIT(
      {
        store_update("0.2.0", {1, 2, 3});
        poison_pending_update();
        store_update("0.3.0", {9});
        if (brindell::take_pending_update()) {
          std::fputs("a take got the pair\n", stderr);
          std::_Exit(1);
        }
        auto locked = brindell::lock_pending_update();
        if (!locked.poisoned || !locked.guard->has_value() ||
            trellis::format_version((*locked.guard)->update.version) != "0.2.0") {
          std::fputs("the slot lost what it held\n", stderr);
          std::_Exit(1);
        }
        std::fputs("kept\n", stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "^kept\n$");
}

}  // namespace

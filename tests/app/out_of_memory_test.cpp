/*
 * Checks that impossible plain and over-aligned allocations end the process with a message giving
 * the size.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

// Volatile, so the result of each allocation has to be stored.
void* volatile sink = nullptr;

TEST(OutOfMemoryDeathTest, NamesTheRequestAndAborts) {
#ifdef BRINDELL_SANITIZED
  GTEST_SKIP() << "sanitizer builds keep the sanitizer's own allocator";
#else
  EXPECT_DEATH(sink = ::operator new(std::size_t{1} << 62),
               "memory allocation of 4611686018427387904 bytes failed");
  EXPECT_DEATH(sink = ::operator new(std::size_t{1} << 62, std::align_val_t{64}),
               "memory allocation of 4611686018427387904 bytes failed");
#endif
}

}  // namespace

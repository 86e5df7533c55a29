// The executable carries no icon resource.

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "context/default_window_icon.hpp"
#include "icon_test_support.hpp"

namespace brindell {
namespace {

TEST(NoIconResource, FailsWithTheResultCodeOfTheLastError) {
  trellis::win32::testing::WatchedIconCalls calls;
  const auto icon = load_default_window_icon(calls);
  const DWORD error = GetLastError();
  ASSERT_FALSE(icon);
  // The error of a file without a resource section.
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
  EXPECT_EQ(icon.error(), (IconError{static_cast<std::int32_t>(0x80070714), std::nullopt}));
  EXPECT_EQ(calls.calls(), (std::vector<std::string>{"GetSystemMetrics", "GetSystemMetrics",
                                                     "GetModuleHandleW", "LoadImageW"}));
  EXPECT_EQ(calls.live_handles(), 0U);

  EXPECT_FALSE(make_default_window_icon());
}

}  // namespace
}  // namespace brindell

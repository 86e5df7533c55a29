// The executable's icon: one 1-bit image (make_test_icon.py monochrome).

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context/default_window_icon.hpp"
#include "icon_test_support.hpp"

namespace brindell {
namespace {

TEST(MonochromeIcon, IsNotSupportedAndLeavesNoIcon) {
  trellis::win32::testing::WatchedIconCalls calls;
  const auto icon = load_default_window_icon(calls);
  ASSERT_FALSE(icon);
  // The result code of ERROR_NOT_SUPPORTED.
  EXPECT_EQ(icon.error(), (IconError{static_cast<std::int32_t>(0x80070032),
                                     "monochrome icons are not supported"}));
  // The mask, which is all such an icon has, and the icon are released.
  EXPECT_EQ(calls.calls(), (std::vector<std::string>{"GetSystemMetrics", "GetSystemMetrics",
                                                     "GetModuleHandleW", "LoadImageW",
                                                     "GetIconInfo", "DeleteObject",
                                                     "DestroyIcon"}));
  EXPECT_EQ(calls.live_handles(), 0U);
  EXPECT_EQ(calls.failed_releases(), 0U);

  EXPECT_FALSE(make_default_window_icon());
}

}  // namespace
}  // namespace brindell

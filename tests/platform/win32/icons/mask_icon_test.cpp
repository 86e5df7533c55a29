// The executable's icon: one 32-bit image of 32 pixels whose alpha is 0
// everywhere, with a mask of a chequerboard of 4-pixel squares
// (make_test_icon.py mask).

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "context/default_window_icon.hpp"
#include "icon_test_support.hpp"

namespace brindell {
namespace {

TEST(IconWithMask, TakesItsTransparencyFromTheMask) {
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32) << "the size of the icon's one image";
  ASSERT_EQ(GetSystemMetrics(SM_CYICON), 32);

  trellis::win32::testing::WatchedIconCalls calls;
  const auto icon = load_default_window_icon(calls);
  ASSERT_TRUE(icon) << std::hex << icon.error().code;
  ASSERT_EQ(icon->width, 32U);
  ASSERT_EQ(icon->height, 32U);
  // The colours as they are, red first; opaque where the mask is clear.
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool transparent = (x / 4 + y / 4) % 2 == 1;
      expected.insert(expected.end(), {static_cast<std::uint8_t>(0x80 + x), 0x55,
                                       static_cast<std::uint8_t>(0x10 + y),
                                       static_cast<std::uint8_t>(transparent ? 0 : 255)});
    }
  }
  EXPECT_EQ(icon->pixels, expected);

  EXPECT_EQ(calls.calls(),
            (std::vector<std::string>{"GetSystemMetrics", "GetSystemMetrics", "GetModuleHandleW",
                                      "LoadImageW", "GetIconInfo", "CreateCompatibleDC",
                                      "GetDIBits", "DeleteDC", "CreateCompatibleDC", "GetDIBits",
                                      "DeleteDC", "DeleteObject", "DeleteObject", "DestroyIcon"}));
  EXPECT_EQ(calls.live_handles(), 0U);
  EXPECT_EQ(calls.failed_releases(), 0U);
}

}  // namespace
}  // namespace brindell

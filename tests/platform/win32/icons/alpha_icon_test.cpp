// The executable's icon: 32-bit images of 16, 24, 32, 48, 64 and 256 pixels
// with an alpha channel, and a mask that marks every pixel opaque
// (make_test_icon.py alpha-group).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "context/default_window_icon.hpp"
#include "icon_test_support.hpp"

namespace brindell {
namespace {

// Pixel (x, y) of the group's image of `size` pixels, red first.
std::vector<std::uint8_t> group_image(int size) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(std::min(size, 255)),
                                   static_cast<std::uint8_t>((7 * x + 3 * y) % 256),
                                   static_cast<std::uint8_t>(255 - x % 256),
                                   static_cast<std::uint8_t>(8 * x % 256)});
    }
  }
  return pixels;
}

TEST(IconGroupWithAlpha, IsTheImageOfTheSystemsSizeInRgbaWithItsAlphaKept) {
  const int width = GetSystemMetrics(SM_CXICON);
  const int height = GetSystemMetrics(SM_CYICON);
  EXPECT_EQ(width, 32) << "Wine's icon size";
  ASSERT_EQ(width, height);

  trellis::win32::testing::WatchedIconCalls calls;
  const auto icon = load_default_window_icon(calls);
  ASSERT_TRUE(icon) << std::hex << icon.error().code;
  EXPECT_EQ(icon->width, static_cast<std::uint32_t>(width));
  EXPECT_EQ(icon->height, static_cast<std::uint32_t>(height));
  // Red and blue differ in every pixel, so the exchange shows; the column of
  // alpha 0 stays transparent, since the mask is not read.
  EXPECT_EQ(icon->pixels, group_image(width));

  EXPECT_EQ(calls.calls(), (std::vector<std::string>{
                               "GetSystemMetrics", "GetSystemMetrics", "GetModuleHandleW",
                               "LoadImageW", "GetIconInfo", "CreateCompatibleDC", "GetDIBits",
                               "DeleteDC", "DeleteObject", "DeleteObject", "DestroyIcon"}));
  EXPECT_EQ(calls.live_handles(), 0U);
  EXPECT_EQ(calls.failed_releases(), 0U);
}

TEST(IconGroupWithAlpha, IsTheDefaultWindowIcon) {
  const auto icon = make_default_window_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixels, group_image(GetSystemMetrics(SM_CXICON)));
}

}  // namespace
}  // namespace brindell

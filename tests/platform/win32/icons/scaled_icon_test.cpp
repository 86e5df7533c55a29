// The executable's icon: 32-bit images of 16, 48 and 256 pixels, none of the
// system's icon size, each of one opaque colour (make_test_icon.py
// scaled-group).

#include <algorithm>
#include <cstdint>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "context/default_window_icon.hpp"
#include "icon_test_support.hpp"

namespace brindell {
namespace {

using Pixel = std::vector<std::uint8_t>;

TEST(IconGroupWithoutTheSystemsSize, IsScaledToTheSystemsSize) {
  trellis::win32::testing::WatchedIconCalls calls;
  const auto icon = load_default_window_icon(calls);
  ASSERT_TRUE(icon) << std::hex << icon.error().code;
  EXPECT_EQ(icon->width, static_cast<std::uint32_t>(GetSystemMetrics(SM_CXICON)));
  EXPECT_EQ(icon->height, static_cast<std::uint32_t>(GetSystemMetrics(SM_CYICON)));
  ASSERT_EQ(icon->pixels.size(), std::size_t{icon->width} * icon->height * 4);

  // Whichever image the system scaled, every pixel has its one colour.
  const Pixel first(icon->pixels.begin(), icon->pixels.begin() + 4);
  const std::vector<Pixel> colours = {
      {0xC0, 0x10, 0x20, 0xFF}, {0x30, 0xC0, 0x40, 0xFF}, {0x50, 0x60, 0xC0, 0xFF}};
  EXPECT_NE(std::find(colours.begin(), colours.end(), first), colours.end());
  for (std::size_t i = 0; i < icon->pixels.size(); i += 4) {
    ASSERT_EQ(Pixel(icon->pixels.begin() + static_cast<std::ptrdiff_t>(i),
                    icon->pixels.begin() + static_cast<std::ptrdiff_t>(i + 4)),
              first)
        << "pixel " << i / 4;
  }
  EXPECT_EQ(calls.live_handles(), 0U);
  EXPECT_EQ(calls.failed_releases(), 0U);
}

}  // namespace
}  // namespace brindell

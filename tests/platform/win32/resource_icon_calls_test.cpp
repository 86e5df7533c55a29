#include "platform/win32/resource_icon_calls.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace trellis::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two pixels side by side: opaque red, then transparent green.
RgbaImage two_pixels() { return RgbaImage{{255, 0, 0, 255, 0, 255, 0, 0}, 2, 1}; }

// Describes 32-bit pixels, with 40 as the byte size of the header itself. The sign of the height
// sets the row order: negative reads from the top down, positive from the bottom up.
BitmapInfoHeader header_for(std::int32_t width, std::int32_t height) {
  BitmapInfoHeader header;
  header.size = 40;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bit_count = 32;
  return header;
}

TEST(ResourceIconCalls, LoadAnIconAtTheAskedSizeWithAMaskFromItsAlpha) {
  ResourceIconCalls calls({{kApplicationIconResource, two_pixels()}});
  EXPECT_EQ(calls.get_system_metrics(kSmCxIcon), 32);
  EXPECT_EQ(calls.get_system_metrics(kSmCyIcon), 32);
  // Asks for 4 by 2 from an image of 2 by 1, so each source pixel must cover two columns and two
  // rows.
  const Handle icon = calls.load_image(calls.get_module_handle(), kApplicationIconResource,
                                       kImageIcon, 4, 2, 0);
  ASSERT_TRUE(is_real_handle(icon));
  IconInfo info;
  ASSERT_TRUE(calls.get_icon_info(icon, info));
  EXPECT_TRUE(info.is_icon);
  const Handle dc = calls.create_compatible_dc(kNullHandle);

  Bytes color(4 * 2 * 4);
  auto top_down = header_for(4, -2);
  EXPECT_EQ(calls.get_di_bits(dc, info.color_bitmap, 0, 2, color, top_down, kDibRgbColors), 2);
  // Bitmap bits come as blue, green, red, alpha, so the opaque red 255, 0, 0, 255 of the source
  // reads 0, 0, 255, 255 here.
  const Bytes red{0, 0, 255, 255}, green{0, 255, 0, 0};
  Bytes row;
  for (const auto* pixel : {&red, &red, &green, &green}) row.insert(row.end(), pixel->begin(), pixel->end());
  EXPECT_EQ(Bytes(color.begin(), color.begin() + 16), row) << "scaled to the asked size";

  Bytes mask(4 * 2 * 4);
  auto bottom_up = header_for(4, 2);
  EXPECT_EQ(calls.get_di_bits(dc, info.mask_bitmap, 1, 5, mask, bottom_up, kDibRgbColors), 1)
      << "from the second line from the bottom, only one is left";
  // The mask is black where the icon is opaque and white where it is transparent: two black pixels
  // for the red half, two white ones for the green half. The fourth byte stays 0.
  EXPECT_EQ(Bytes(mask.begin(), mask.begin() + 16),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 0}));

  auto wrong_width = header_for(3, -2);
  EXPECT_EQ(calls.get_di_bits(dc, info.color_bitmap, 0, 2, color, wrong_width, kDibRgbColors), 0);
  EXPECT_EQ(calls.get_last_error(), kErrorInvalidParameter);
  Bytes small(4);
  // Two lines of 4 pixels need 32 bytes, and the buffer has 4.
  EXPECT_EQ(calls.get_di_bits(dc, info.color_bitmap, 0, 2, small, top_down, kDibRgbColors), 0);

  // The icon, its two bitmaps and the device context; the bitmaps belong to the caller and are
  // released apart from the icon.
  EXPECT_EQ(calls.live_handles(), 4U);
  EXPECT_FALSE(calls.delete_object(icon)) << "an icon is no bitmap";
  EXPECT_EQ(calls.get_last_error(), kErrorInvalidHandle);
  EXPECT_TRUE(calls.delete_dc(dc));
  EXPECT_TRUE(calls.delete_object(info.color_bitmap));
  EXPECT_TRUE(calls.delete_object(info.mask_bitmap));
  EXPECT_TRUE(calls.destroy_icon(icon));
  EXPECT_FALSE(calls.destroy_icon(icon)) << "released once only";
  EXPECT_EQ(calls.get_di_bits(dc, info.color_bitmap, 0, 2, color, top_down, kDibRgbColors), 0);
  EXPECT_EQ(calls.live_handles(), 0U);
}

TEST(ResourceIconCalls, AMissingResourceOrAWrongRequestLoadsNothing) {
  // Resource 7 exists but its image is empty, which must look the same to the caller as a missing
  // resource.
  ResourceIconCalls calls({{kApplicationIconResource, two_pixels()}, {7, RgbaImage{}}});
  const Handle module = calls.get_module_handle();
  const struct {
    Handle module;
    std::uint16_t resource;
    std::uint32_t type;
    int width;
    std::uint32_t error;
  } cases[] = {
      {module, 1, kImageIcon, 32, kErrorResourceNameNotFound},
      {module, 7, kImageIcon, 32, kErrorResourceNameNotFound},
      {module, kApplicationIconResource, 0, 32, kErrorResourceTypeNotFound},
      {module, kApplicationIconResource, kImageIcon, -1, kErrorInvalidParameter},
      {module + 1, kApplicationIconResource, kImageIcon, 32, kErrorInvalidHandle},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calls.load_image(c.module, c.resource, c.type, c.width, 32, 0), kNullHandle);
    EXPECT_EQ(calls.get_last_error(), c.error);
  }
  const Handle natural = calls.load_image(module, kApplicationIconResource, kImageIcon, 0, 0, 0);
  IconInfo info;
  ASSERT_TRUE(calls.get_icon_info(natural, info));
  // Room for one row of the image's own 2 pixels; the read succeeds only if the icon kept that
  // size.
  Bytes color(2 * 4);
  auto header = header_for(2, -1);
  EXPECT_EQ(calls.get_di_bits(calls.create_compatible_dc(kNullHandle), info.color_bitmap, 0, 1, color,
                              header, kDibRgbColors),
            1)
      << "a size of 0 takes the image's own";
}

}  // namespace
}  // namespace trellis::win32

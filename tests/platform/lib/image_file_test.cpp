/*
 * Checks decode_image_file on PNG data and on icon files that the helpers build byte by byte.
 * icon_bitmap makes one bitmap with its colour table and mask, icon_file puts a directory in front
 * of one or more such images, and pixel turns a decoded pixel into text for comparison. Expected
 * colours look reversed against the input because bitmaps store blue first while the decoded image
 * holds red first. The last test feeds in broken files and compares the exact error messages.
 */
#include "platform/lib/image_file.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/resources.hpp"

namespace trellis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Both formats store numbers with the low byte first: 0x1234 is written as 0x34, 0x12. Bits above
// the lowest 16 are dropped.
void put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// A bitmap as icons store it: the header (whose height counts the mask rows
// too, and which counts the colours of the table), the colour table, then
// `rows` and `mask`, each from the bottom up.
Bytes icon_bitmap(std::int32_t width, std::int32_t height, std::uint32_t bits, const Bytes& palette,
                  const Bytes& rows, const Bytes& mask, std::uint32_t compression = 0) {
  Bytes out;
  // The header gives its own length first: 40 bytes, up to the start of the colour table.
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  // The height covers the colour rows and the mask rows, so an image 2 pixels high is stored as 4.
  put32(out, static_cast<std::uint32_t>(2 * height));
  put16(out, 1);
  put16(out, bits);
  put32(out, compression);
  for (int i = 0; i < 3; ++i) put32(out, 0);
  // A colour takes four bytes in the table, so a palette of 12 bytes counts as 3 colours.
  put32(out, static_cast<std::uint32_t>(palette.size() / 4));
  put32(out, 0);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), rows.begin(), rows.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// The side and bits go only into the directory; the image has its own header with its own values.
// The two may therefore disagree, as in the damaged case whose directory says 1 bit and whose
// bitmap says 8.
struct Entry {
  std::uint8_t side;  // 0 for 256.
  std::uint32_t bits;
  Bytes image;
};

Bytes icon_file(const std::vector<Entry>& entries) {
  Bytes out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  // Image data starts after the 6-byte file header and 16 bytes for each entry. With two entries
  // the first image lies at 38, and each later offset grows by the length of the image before it.
  auto offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const auto& entry : entries) {
    out.push_back(entry.side);
    out.push_back(entry.side);
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, entry.bits);
    put32(out, static_cast<std::uint32_t>(entry.image.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(entry.image.size());
  }
  // The images must follow in the order of the directory, since the offsets were added up in that
  // order.
  for (const auto& entry : entries) out.insert(out.end(), entry.image.begin(), entry.image.end());
  return out;
}

// The pixel at (x, y) from the top, as "r g b a".
std::string pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  // Pixels are four bytes each, row after row. In an image 2 wide, (1, 1) is pixel 3 and starts at
  // byte 12.
  const auto* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
  return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

TEST(ImageFile, APngFileIsDecodedAsItIs) {
  const auto image = decode_image_file(brindell::resources::tray_icon_png());
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->width, 44U);
  EXPECT_EQ(image->height, 44U);
}

TEST(ImageFile, AThirtyTwoBitIconKeepsItsAlphaAndRowsComeFromTheBottom) {
  // Blue, green, red, alpha; the bottom row first.
  const Bytes rows{1, 2, 3, 40, 4, 5, 6, 50, /* top: */ 7, 8, 9, 60, 10, 11, 12, 70};
  const Bytes mask(8, 0xFF);  // Ignored: the image has alpha.
  const auto image = decode_image_file(icon_file({{2, 32, icon_bitmap(2, 2, 32, {}, rows, mask)}}));
  ASSERT_TRUE(image) << image.error().message;
  // The top row is stored second, so (0, 0) comes from 7, 8, 9, 60 with blue and red swapped.
  EXPECT_EQ(pixel(*image, 0, 0), "9 8 7 60");
  EXPECT_EQ(pixel(*image, 1, 0), "12 11 10 70");
  EXPECT_EQ(pixel(*image, 0, 1), "3 2 1 40");
}

TEST(ImageFile, WithoutAlphaTheMaskMakesPixelsTransparent) {
  // A 32-bit image whose alpha is 0 throughout, and a 24-bit one; the mask
  // row of one pixel ends on four bytes, 1 marking a transparent pixel.
  const Bytes no_alpha{1, 2, 3, 0, 4, 5, 6, 0};
  // The highest bit is the leftmost pixel: 0x40 is 01 in its top two bits, so the left pixel stays
  // opaque and the right one becomes transparent.
  const Bytes mask_right{0x40, 0, 0, 0};
  auto image = decode_image_file(icon_file({{2, 32, icon_bitmap(2, 1, 32, {}, no_alpha, mask_right)}}));
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(pixel(*image, 0, 0), "3 2 1 255");
  // The mask changes only the alpha; the colour under a transparent pixel is kept.
  EXPECT_EQ(pixel(*image, 1, 0), "6 5 4 0");

  const Bytes bgr{1, 2, 3, 4, 5, 6, 0, 0};  // Two pixels and two bytes of row padding.
  image = decode_image_file(icon_file({{2, 24, icon_bitmap(2, 1, 24, {}, bgr, mask_right)}}));
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(pixel(*image, 0, 0), "3 2 1 255");
  EXPECT_EQ(pixel(*image, 1, 0), "6 5 4 0");
}

TEST(ImageFile, PalettedIconsTakeTheirColoursFromTheTable) {
  const Bytes palette{0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 200, 0};  // Black, white, red.
  // 8 bits: three pixels and a byte of padding.
  auto image = decode_image_file(icon_file({{3, 8, icon_bitmap(3, 1, 8, palette, {2, 1, 0, 0}, {0x20, 0, 0, 0})}}));
  ASSERT_TRUE(image) << image.error().message;
  // Index 2 names the entry 0, 0, 200, which is red because the table is blue first too.
  EXPECT_EQ(pixel(*image, 0, 0), "200 0 0 255");
  EXPECT_EQ(pixel(*image, 1, 0), "255 255 255 255");
  // The mask byte 0x20 is 001 in its top three bits and hides the third pixel.
  EXPECT_EQ(pixel(*image, 2, 0), "0 0 0 0");
  // 1 bit, the first pixel in the highest bit.
  image = decode_image_file(icon_file({{3, 1, icon_bitmap(3, 1, 1, {0, 0, 0, 0, 255, 255, 255, 0},
                                                             {0xA0, 0, 0, 0}, {0, 0, 0, 0})}}));
  ASSERT_TRUE(image) << image.error().message;
  // 0xA0 is 101 in its top three bits: white, black, white.
  EXPECT_EQ(pixel(*image, 0, 0), "255 255 255 255");
  EXPECT_EQ(pixel(*image, 1, 0), "0 0 0 255");
  EXPECT_EQ(pixel(*image, 2, 0), "255 255 255 255");
  // 4 bits: the first pixel in the high half.
  image = decode_image_file(icon_file({{2, 4, icon_bitmap(2, 1, 4, palette, {0x12, 0, 0, 0}, {0, 0, 0, 0})}}));
  ASSERT_TRUE(image) << image.error().message;
  // 0x12 gives index 1, white, and then index 2, red.
  EXPECT_EQ(pixel(*image, 0, 0), "255 255 255 255");
  EXPECT_EQ(pixel(*image, 1, 0), "200 0 0 255");
}

TEST(ImageFile, TheLargestImageOfAnIconIsTaken) {
  const Bytes png(brindell::resources::tray_icon_png().begin(), brindell::resources::tray_icon_png().end());
  const auto small = icon_bitmap(1, 1, 32, {}, {1, 2, 3, 255}, {0, 0, 0, 0});
  // The largest image stands in the middle, so a decoder that took the first or the last entry
  // would fail here.
  const auto image = decode_image_file(icon_file({{1, 32, small}, {44, 32, png}, {1, 8, small}}));
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->width, 44U) << "the PNG image of 44 pixels";
}

TEST(ImageFile, DamagedOrUnknownFilesAreRefused) {
  const auto one = icon_bitmap(1, 1, 32, {}, {1, 2, 3, 255}, {0, 0, 0, 0});
  auto outside = icon_file({{1, 32, one}});
  // One byte less leaves the directory intact, but the image it describes now ends one byte past
  // the file.
  outside.resize(outside.size() - 1);
  Bytes no_images;
  put16(no_images, 0);
  put16(no_images, 1);
  put16(no_images, 0);
  // Each case is meant to reach one particular check, so its parts before that point must be
  // valid. The cut directory announces two entries but has two bytes after its header; the 2x2
  // bitmap brings 4 of the 16 bytes its pixels need; the last case uses index 5 with a table of
  // one colour.
  const struct {
    Bytes bytes;
    const char* error;
  } cases[] = {
      {{}, "the image is neither a PNG nor an ICO file"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "the image is neither a PNG nor an ICO file"},
      {no_images, "the icon holds no image"},
      {Bytes{0, 0, 1, 0, 2, 0, 0, 0}, "the icon's directory is cut short"},
      {outside, "the icon's image lies outside the file"},
      {icon_file({{1, 32, Bytes(20, 0)}}), "the icon's bitmap header is cut short"},
      {icon_file({{1, 16, icon_bitmap(1, 1, 16, {}, {0, 0, 0, 0}, {})}}),
       "icon bitmaps of 16 bits a pixel are not supported"},
      {icon_file({{1, 32, icon_bitmap(1, 1, 32, {}, {0, 0, 0, 0}, {}, 3)}}), "compressed icon bitmaps are not supported"},
      {icon_file({{1, 32, icon_bitmap(0, 1, 32, {}, {}, {})}}), "the icon size 0x1 is not supported"},
      {icon_file({{2, 32, icon_bitmap(2, 2, 32, {}, {1, 2, 3, 4}, {})}}), "the icon's bitmap is cut short"},
      {icon_file({{1, 1, icon_bitmap(1, 1, 8, {0, 0, 0, 0}, {5, 0, 0, 0}, {0, 0, 0, 0})}}),
       "the icon's bitmap names a colour it has not"},
  };
  for (const auto& c : cases) {
    const auto image = decode_image_file(c.bytes);
    // The loop must stop on a decoded image, because the next line reads the error.
    ASSERT_FALSE(image) << c.error;
    EXPECT_EQ(image.error().message, c.error);
  }
}

}  // namespace
}  // namespace trellis

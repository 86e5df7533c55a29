/*
 * Runs WindowsIconCalls against the real system: a 2 by 2 bitmap is read back through a device
 * context, first into a buffer that fits and then into one that is too small, and both handles are
 * released at the end.
 */
#include "platform/win32/icon_calls_windows.hpp"

#include <cstdint>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

namespace trellis::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowsIconCalls, CopyABitmapsRowsButNeverPastTheBuffer) {
  // Blue, green, red and a fourth byte per pixel, rows from the top.
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels.data());
  ASSERT_NE(bitmap, nullptr);
  WindowsIconCalls calls;
  const Handle dc = calls.create_compatible_dc(kNullHandle);
  EXPECT_TRUE(is_real_handle(dc));
  const Handle handle = reinterpret_cast<Handle>(bitmap);
  // The negative height asks for rows from the top, matching the order of pixels; a positive one
  // would return the bottom row first.
  BitmapInfoHeader header{.size = 40, .width = 2, .height = -2, .planes = 1, .bit_count = 32,
                          .compression = kBiRgb};

  Bytes bits(16);
  EXPECT_EQ(calls.get_di_bits(dc, handle, 0, 2, bits, header, kDibRgbColors), 2);
  EXPECT_EQ(bits, pixels);

  // One row short: refused before the system writes.
  Bytes short_of_a_row(12, 0xAA);
  EXPECT_EQ(calls.get_di_bits(dc, handle, 0, 2, short_of_a_row, header, kDibRgbColors), 0);
  EXPECT_EQ(calls.get_last_error(), static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER));
  // Two rows of two 4-byte pixels need 16 bytes, and the untouched 0xAA filling shows that none
  // were written.
  EXPECT_EQ(short_of_a_row, Bytes(12, 0xAA));

  EXPECT_TRUE(calls.delete_dc(dc));
  EXPECT_TRUE(calls.delete_object(handle));
  EXPECT_FALSE(calls.delete_object(handle)) << "released once";
}

}  // namespace
}  // namespace trellis::win32

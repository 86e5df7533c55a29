#pragma once

// Decoding PNG images into 8-bit RGBA pixels.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/lib/error.hpp"

namespace trellis {

// Pixels row by row from the top, four bytes each (red, green, blue, alpha,
// not premultiplied).
struct RgbaImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The image that `png_bytes` holds, in any PNG colour type and depth, or why
// it cannot be read. Images of more than 2^26 pixels are refused.
[[nodiscard]] Result<RgbaImage> decode_image(std::span<const std::uint8_t> png_bytes);

}  // namespace trellis

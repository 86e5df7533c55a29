#pragma once

// Image files that pages hand over for icons: PNG, or ICO (the Windows icon
// format) whose largest image is decoded, stored as PNG or as a bitmap of 1,
// 4, 8, 24 or 32 bits a pixel with its mask.

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/lib/error.hpp"
#include "platform/lib/png.hpp"

namespace trellis {

// The image that `bytes` hold, or why they hold none.
[[nodiscard]] Result<RgbaImage> decode_image_file(std::span<const std::uint8_t> bytes);

// The image in the file at `path`: a regular file of at most 64 MiB.
[[nodiscard]] Result<RgbaImage> read_image_file(const std::filesystem::path& path);

}  // namespace trellis

#pragma once

// Decompressing brotli streams (RFC 7932).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/lib/error.hpp"

namespace trellis {

// The bytes that the one brotli stream in `compressed` holds, or why it holds
// none: a damaged or truncated stream, bytes after its end, or more than
// `max_size` bytes of output.
[[nodiscard]] Result<std::vector<std::uint8_t>> brotli_decompress(
    std::span<const std::uint8_t> compressed, std::size_t max_size);

}  // namespace trellis

#pragma once

#include <cstdint>

namespace trellis::win32 {

// The process creation flag that starts a console program without a console
// window.
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;

}  // namespace trellis::win32

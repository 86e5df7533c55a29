#pragma once

// Files compiled into the program.

#include <cstdint>
#include <span>

namespace brindell::resources {

// The tray icon: a 44 x 44 RGBA PNG file.
[[nodiscard]] std::span<const std::uint8_t> tray_icon_png();

// The default window icon: a 32 x 32 RGBA PNG file.
[[nodiscard]] std::span<const std::uint8_t> window_icon_png();

// The placeholder page "/index.html", brotli-compressed.
[[nodiscard]] std::span<const std::uint8_t> placeholder_page_br();

}  // namespace brindell::resources

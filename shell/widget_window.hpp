#pragma once
// The widget window's settings and its default place.

#include <optional>
#include <string>

#include "platform/core/geometry.hpp"
#include "platform/core/window_options.hpp"

namespace brindell {

// Frameless, transparent, always on top, off the taskbar and not focusable,
// 340 x 400 logical pixels, on the page `url`.
[[nodiscard]] trellis::WindowOptions widget_window_options(std::string url);

// The primary monitor's logical width minus 360 and height minus 640. Nothing
// for a scale factor that is not a positive, normal number: the window then
// stays where it is.
[[nodiscard]] std::optional<trellis::LogicalPosition> default_widget_position(
    const trellis::Monitor& primary);

}  // namespace brindell

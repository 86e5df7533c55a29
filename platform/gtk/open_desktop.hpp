#pragma once
// Opening the GTK desktop: the X11 display, then the backend on it.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/desktop.hpp"

namespace trellis::gtk {

// Opens the display GTK is given (X11 only: under Wayland through XWayland,
// since Wayland tells a program neither where the pointer is nor lets it
// place a window or keep it above others) and the desktop on it. Once per
// process, on the thread that becomes the event-loop thread.
[[nodiscard]] Result<std::unique_ptr<Desktop>> open_desktop();

// Why there is no desktop, and how to run the program all the same.
[[nodiscard]] std::string no_display_message(std::optional<std::string> display);

}  // namespace trellis::gtk

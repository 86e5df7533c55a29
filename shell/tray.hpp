#pragma once
// The program's tray icon and its menu.

#include "platform/core/application.hpp"
#include "platform/core/menu.hpp"
#include "platform/core/tray.hpp"
#include "platform/core/tray_model.hpp"

namespace brindell {

// The version line, a separator, "Show / Hide", "Open Brindell in browser", a
// separator and "Quit Brindell"; or the first failure met.
[[nodiscard]] trellis::Result<trellis::Menu> make_tray_menu(const trellis::ApplicationHandle& app);

// Creates the tray icon "tray" with the embedded image, the tooltip and `menu`.
// The application keeps it for its lifetime.
[[nodiscard]] trellis::Status install_tray_icon(const trellis::ApplicationHandle& app,
                                                const trellis::Menu& menu);

// Opens the web application on a left double click; ignores every other event.
void handle_tray_event(const trellis::TrayIcon& icon, const trellis::TrayEvent& event);

}  // namespace brindell

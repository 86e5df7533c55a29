#pragma once
// The widget's context menu.

#include <optional>
#include <string>

#include "platform/core/window.hpp"

namespace brindell {

// Builds a fresh menu and pops it up over `window` at the cursor; the message
// of the first failing step otherwise.
[[nodiscard]] std::optional<std::string> widget_menu(const trellis::ApplicationHandle& app,
                                                     const trellis::Window& window);

}  // namespace brindell

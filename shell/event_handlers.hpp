#pragma once
// What the user does with menus and windows.

#include "platform/core/application.hpp"
#include "platform/core/window.hpp"

namespace brindell {

void handle_menu_event(const trellis::ApplicationHandle& app, const trellis::MenuEvent& event);
void handle_window_event(const trellis::Window& window, trellis::WindowEvent& event);

}  // namespace brindell

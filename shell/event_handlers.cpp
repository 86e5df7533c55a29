#include "shell/event_handlers.hpp"

namespace brindell {

// Menu items and window events are answered once the shell builds them.
void handle_menu_event(const trellis::ApplicationHandle&, const trellis::MenuEvent&) {}

void handle_window_event(const trellis::Window&, trellis::WindowEvent&) {}

}  // namespace brindell

/*
 * Turns menu choices, matched by item id, and window events, matched by window label, into calls
 * on the quit, browser and window routines. Ids and labels not named here are ignored. Failures of
 * hiding, showing and saving are dropped, since neither handler returns a status.
 */
#include "shell/event_handlers.hpp"

#include "commands/open_web_app.hpp"
#include "platform/services/window_state/window_state.hpp"
#include "shell/quit.hpp"

namespace brindell {

void handle_menu_event(const trellis::ApplicationHandle& app, const trellis::MenuEvent& event) {
  if (event.id == "open") {
    open_web_app(app, "#today");
  } else if (event.id == "quit") {
    quit_application(app);
  } else if (event.id == "toggle") {
    auto widget = trellis::find_window(app, "widget");
    if (!widget) return;
    // A failed visibility query shows the widget; it is never focused here.
    const auto visible = trellis::is_window_visible(*widget);
    if (visible && *visible) {
      (void)trellis::hide_window(*widget);
    } else {
      (void)trellis::show_window(*widget);
    }
  }
}

void handle_window_event(const trellis::Window& window, trellis::WindowEvent& event) {
  if (event.kind() == trellis::WindowEventKind::moved && window.label() == "widget") {
    (void)trellis::persist_window_state(window.app(),
                                        trellis::state_flags(trellis::StateFlag::position));
  } else if (event.kind() == trellis::WindowEventKind::close_requested) {
    if (window.label() == "widget") {
      // Holding the close back keeps the widget in existence while quit_application saves the
      // window positions and asks the loop to exit.
      trellis::prevent_window_close(event);
      quit_application(window.app());
    } else if (window.label() == "main") {
      trellis::prevent_window_close(event);
      (void)trellis::hide_window(window);
    }
  }
}

}  // namespace brindell

/*
 * Turns calls on windows into requests to the backend. Changes, and a few reads, go through
 * on_window, which carries them out on the event-loop thread after checking that the window still
 * exists. The other queries go through query_window or query_desktop, which skip the trip to that
 * thread when the backend can answer elsewhere. build_webview_window registers a new window with
 * the core, whose records find_window and the existence checks consult, and destroy_window has it
 * forgotten again without waiting for that to happen.
 */
#include "platform/core/window.hpp"

#include "platform/core/application_core.hpp"
#include "platform/core/developer_tools.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/page_menus.hpp"
#include "platform/core/window_request.hpp"

namespace trellis {

namespace {

// A query: answered on the calling thread when the backend allows it, which
// keeps the hover tracker's ticks off the event loop.
template <class T, class Op>
Result<T> query_window(const Window& window, Op op) {
  // The event-loop thread takes the other path, where on_window runs the request at once, so the
  // shortcut matters only to other threads. Both paths check that the window exists and report the
  // same error when it does not.
  if (!is_main_thread(window.app()) && window.app().core().desktop->answers_queries_on_any_thread()) {
    return on_existing_window<T>(window, op);
  }
  return on_window<T>(window, std::move(op));
}

// Makes the same choice as query_window for questions that concern no single window, so there is
// no existence check.
template <class T, class Op>
Result<T> query_desktop(const ApplicationHandle& app, Op op) {
  auto& core = app.core();
  if (!is_main_thread(app) && core.desktop->answers_queries_on_any_thread()) {
    return op(*core.desktop);
  }
  // The closure keeps its own clone of the handle and gets the core from it again, instead of
  // relying on the reference taken above.
  return run_on_main_thread<T>(app, [app, op = std::move(op)]() mutable {
    return op(*app.core().desktop);
  });
}

}  // namespace

// Only records the wish, for the code that raised the event to read through close_prevented().
// Nothing sets the flag back, so one refusal stands whatever handlers called later do.
void prevent_window_close(WindowEvent& event) { event.close_prevented_ = true; }

// The id is looked up now and stored in the result. Later calls check that id, not the label, so
// they fail once this window is gone.
std::optional<Window> find_window(const ApplicationHandle& app, std::string_view label) {
  if (auto id = app.core().window_by_label(label)) return Window(app, std::string(label), *id);
  return std::nullopt;
}

// The whole sequence runs as one closure on the event-loop thread, so the label check and the
// registration are not split by another thread building a window with the same label.
Result<Window> build_webview_window(const ApplicationHandle& app, WindowOptions options) {
  return run_on_main_thread<Window>(app, [app, options = std::move(options)]() mutable
                                             -> Result<Window> {
    auto& core = app.core();
    if (core.window_by_label(options.label)) {
      return fail("a window labelled \"" + options.label + "\" already exists");
    }
    if (!options.icon) options.icon = core.context.default_window_icon;
    // Replaces whatever the caller put in the page setup. It must precede create_window, which
    // receives the options with the setup in them.
    options.page = make_page_setup(core.context, core.invoke_key, options.label);
    auto id = core.desktop->create_window(options);
    if (!id) return std::unexpected(id.error());
    // Comes before the plugins are told: requests on a window fail as long as the core has no
    // label for its id. A failed creation has returned above and leaves nothing registered.
    core.register_window(options.label, *id);
    show_app_menu_in(app, *id);
    Window window(app, options.label, *id);
    // Plugins see the window on the event-loop thread, before the caller of this function gets it,
    // and their own requests on it run at once.
    for (const auto& plugin : core.plugins) plugin->window_created(window);
    return window;
  });
}

Status show_window(const Window& window) {
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.show_window(id); });
}

Status hide_window(const Window& window) {
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.hide_window(id); });
}

// A window that is gone gives an error, not false, so callers can tell hidden from destroyed.
Result<bool> is_window_visible(const Window& window) {
  return query_window<bool>(window, [](Desktop& d, WindowId id) { return d.is_window_visible(id); });
}

Result<PhysicalPosition> get_window_outer_position(const Window& window) {
  return query_window<PhysicalPosition>(
      window, [](Desktop& d, WindowId id) { return d.window_outer_position(id); });
}

Result<PhysicalPosition> get_window_inner_position(const Window& window) {
  return query_window<PhysicalPosition>(
      window, [](Desktop& d, WindowId id) { return d.window_inner_position(id); });
}

Result<PhysicalSize> get_window_outer_size(const Window& window) {
  return query_window<PhysicalSize>(window,
                                 [](Desktop& d, WindowId id) { return d.window_outer_size(id); });
}

Result<PhysicalSize> get_window_inner_size(const Window& window) {
  return query_window<PhysicalSize>(window,
                                 [](Desktop& d, WindowId id) { return d.window_inner_size(id); });
}

Result<double> get_window_scale_factor(const Window& window) {
  return query_window<double>(window,
                           [](Desktop& d, WindowId id) { return d.window_scale_factor(id); });
}

Status set_window_position(const Window& window, Position position) {
  return on_window<void>(window, [position](Desktop& d, WindowId id) {
    return d.set_window_position(id, position);
  });
}

Status set_window_size(const Window& window, LogicalSize size) {
  return on_window<void>(window,
                         [size](Desktop& d, WindowId id) { return d.set_window_size(id, size); });
}

Status set_window_focusable(const Window& window, bool focusable) {
  return on_window<void>(window, [focusable](Desktop& d, WindowId id) {
    return d.set_window_focusable(id, focusable);
  });
}

Status focus_window(const Window& window) {
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.focus_window(id); });
}

// Two kinds of absence can come back: an error when the request failed, and an empty optional when
// the backend answered but named no monitor.
Result<std::optional<Monitor>> get_current_monitor(const Window& window) {
  return query_window<std::optional<Monitor>>(
      window, [](Desktop& d, WindowId id) { return d.current_monitor(id); });
}

Result<std::optional<Monitor>> get_primary_monitor(const ApplicationHandle& app) {
  return query_desktop<std::optional<Monitor>>(app, [](Desktop& d) { return d.primary_monitor(); });
}

Result<std::vector<Monitor>> get_available_monitors(const ApplicationHandle& app) {
  return query_desktop<std::vector<Monitor>>(app,
                                             [](Desktop& d) { return d.available_monitors(); });
}

Result<CursorPosition> get_cursor_position(const ApplicationHandle& app) {
  return query_desktop<CursorPosition>(app, [](Desktop& d) { return d.cursor_position(); });
}

Result<std::string> get_window_url(const Window& window) {
  return query_window<std::string>(window, [](Desktop& d, WindowId id) { return d.page_url(id); });
}

// The closure owns a copy of the text, so it does not depend on the caller's buffer. The status is
// the backend's answer to the request; no value of the script is returned.
Status evaluate_script(const Window& window, std::string_view script) {
  return on_window<void>(window, [text = std::string(script)](Desktop& d, WindowId id) {
    return d.evaluate_script(id, text);
  });
}

// Uses on_window, not query_window, so it runs on the event-loop thread even when the backend
// answers other queries on any thread. get_webview_bounds does the same.
Result<WindowProperties> get_window_properties(const Window& window) {
  return on_window<WindowProperties>(window,
                                     [](Desktop& d, WindowId id) { return d.window_properties(id); });
}

Status maximize_window(const Window& window) {
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.maximize_window(id); });
}

Status unmaximize_window(const Window& window) {
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.unmaximize_window(id); });
}

Status start_window_drag(const Window& window) {
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.start_dragging(id); });
}

Result<WebviewBounds> get_webview_bounds(const Window& window) {
  return on_window<WebviewBounds>(window, [](Desktop& d, WindowId id) { return d.webview_bounds(id); });
}

Status toggle_developer_tools(const Window& window) {
  // Decided on the calling thread before anything is posted, so this error comes first even for a
  // window that no longer exists.
  if (!developer_tools_enabled()) return fail("developer tools are not enabled in this build");
  return on_window<void>(window, [](Desktop& d, WindowId id) { return d.toggle_developer_tools(id); });
}

// Success means only that the request was queued: the window may still exist when this returns,
// and the outcome of the destruction is not reported.
Status destroy_window(const Window& window) {
  auto& core = window.app().core();
  // Always queued, so the window goes after the current handler has returned.
  return core.post([window] {
    auto& owner = window.app().core();
    // Two requests for one window may both be queued. Once the first has made the core forget it,
    // the second finds no label and does nothing.
    if (!owner.label_of(window.id())) return;
    // The window is forgotten only after the backend reports success; otherwise it keeps its label
    // and can still be found.
    if (owner.desktop->destroy_window(window.id())) owner.forget_window(window.id());
  });
}

}  // namespace trellis

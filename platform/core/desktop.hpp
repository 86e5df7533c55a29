#pragma once
// The one abstract interface between the toolkit core and a real (or
// simulated) desktop. Everything that is the same on every desktop lives in the
// core; a backend only carries out these operations. All of them are called on
// the event-loop thread, except wake(), open_in_browser() and the queries a
// backend answers on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/command_payload.hpp"
#include "platform/core/context.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/menu_model.hpp"
#include "platform/core/tray_model.hpp"
#include "platform/core/window_options.hpp"
#include "platform/lib/error.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

// An event for one listener of a page, as the page's bridge entry point takes
// it (see page_event_script).
struct PageEventDelivery {
  std::uint64_t handler = 0;   // The number the page gave when it listened.
  std::string event;
  std::uint64_t listener = 0;  // The listener's id, which the page can unlisten.
  std::string payload;         // Compact JSON text.
};

// One message of a page's channel, as the page's bridge entry point takes it
// (see channel_message_script).
struct ChannelDelivery {
  std::uint64_t channel = 0;  // The number the page gave for the channel.
  std::uint64_t index = 0;    // The message's number in the channel, from 0.
  // The value as compact JSON text, or, for a value too large for a script,
  // the id under which the page fetches it ("plugin:__TRELLIS_IPC__|fetch").
  std::variant<std::string, std::uint64_t> message;
};

// The editing commands that a page's menu items carry out in its web view.
enum class EditingCommand { cut, copy, paste, select_all, undo, redo };

// What registering a URL scheme for the current user is made of.
struct UrlSchemeRegistration {
  std::string scheme;      // Lower case, as the URL parser writes schemes.
  std::string identifier;  // The application identifier, which names the registration.
  std::string name;        // The application's name, as the desktop shows it.
};

// ---- For the window and webview operation groups of pages ----

enum class Theme { light, dark };

// What a window is like now, as the window group's queries answer it.
struct WindowProperties {
  std::string title;
  std::optional<Theme> theme;  // None when the desktop has no theme to tell.
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool enabled = true;  // Takes input.
  bool always_on_top = false;
};

// A web view's place in its window: relative to the top-left corner of the
// window's inner area, in physical pixels.
struct WebviewBounds {
  PhysicalPosition position;
  PhysicalSize size;
};

// What the backend reports back to the core, on the event-loop thread.
class DesktopSink {
 public:
  virtual ~DesktopSink() = default;
  // Runs the tasks posted to the event loop.
  virtual void drain_tasks() = 0;
  // A window event. For close_requested, the return value tells whether a
  // handler prevented the close; for every other kind it is ignored.
  virtual bool window_event(WindowId window, WindowEventKind kind) = 0;
  virtual void menu_event(std::string_view item_id) = 0;
  virtual void tray_event(const TrayEvent& event) = 0;
  // A page sent a command. `reply` must be called exactly once with the
  // answer: a value on success, or an error value.
  virtual void page_command(WindowId window, std::string_view command, CommandPayload arguments,
                            std::move_only_function<void(std::expected<Json, Json>)> reply) = 0;
  // The page in a window began to load a new document at `url`: whatever the
  // old document set up (its event listeners) is gone.
  virtual void page_navigated(WindowId window, std::string_view url) = 0;
  // The user activated an item of a page's menu (MenuItemOptions::page_item),
  // wherever the menu was shown: a popup, a menu bar or a tray menu.
  virtual void page_menu_event(std::uint64_t page_item) = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The event loop: runs on the calling thread until stop_loop(), calling
  // sink.drain_tasks() after every wake().
  virtual void run_loop(DesktopSink& sink) = 0;
  // Asks the loop to drain the task queue soon. Safe from any thread.
  virtual void wake() = 0;
  virtual void stop_loop() = 0;

  // The application this desktop serves: its configuration record (whose
  // identifier names the folders of a web view's files) and the key with
  // which its pages authenticate their commands. Called once on the
  // event-loop thread, before the first window.
  virtual void attach_application(const ApplicationContext& context, std::string_view invoke_key) {
    (void)context;
    (void)invoke_key;
  }

  // Whether the queries below (visibility, geometry, monitors, cursor, page
  // address) may be answered on any thread. A backend that keeps its state
  // under a lock of its own says yes, and spares other threads a round trip
  // through the event loop; every change still runs on the event-loop thread.
  [[nodiscard]] virtual bool answers_queries_on_any_thread() const { return false; }

  // Windows. A new window carries its icon, and its page set-up: the scripts
  // to run at the start of every document of its top frame, and what to
  // serve for the toolkit's own schemes (answer_page_request).
  [[nodiscard]] virtual Result<WindowId> create_window(const WindowOptions& options) = 0;
  [[nodiscard]] virtual Status destroy_window(WindowId window) = 0;
  [[nodiscard]] virtual Status show_window(WindowId window) = 0;
  [[nodiscard]] virtual Status hide_window(WindowId window) = 0;
  [[nodiscard]] virtual Result<bool> is_window_visible(WindowId window) = 0;
  [[nodiscard]] virtual Result<PhysicalPosition> window_outer_position(WindowId window) = 0;
  [[nodiscard]] virtual Result<PhysicalPosition> window_inner_position(WindowId window) = 0;
  [[nodiscard]] virtual Result<PhysicalSize> window_outer_size(WindowId window) = 0;
  [[nodiscard]] virtual Result<PhysicalSize> window_inner_size(WindowId window) = 0;
  [[nodiscard]] virtual Result<double> window_scale_factor(WindowId window) = 0;
  [[nodiscard]] virtual Status set_window_position(WindowId window, Position position) = 0;
  [[nodiscard]] virtual Status set_window_size(WindowId window, LogicalSize size) = 0;
  [[nodiscard]] virtual Status set_window_focusable(WindowId window, bool focusable) = 0;
  [[nodiscard]] virtual Status focus_window(WindowId window) = 0;
  [[nodiscard]] virtual Result<std::optional<Monitor>> current_monitor(WindowId window) = 0;
  [[nodiscard]] virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  // Every monitor of the desktop, the primary one among them; none when the
  // desktop has no monitor.
  [[nodiscard]] virtual Result<std::vector<Monitor>> available_monitors() = 0;
  [[nodiscard]] virtual Result<CursorPosition> cursor_position() = 0;

  // The page inside a window.
  [[nodiscard]] virtual Result<std::string> page_url(WindowId window) = 0;
  [[nodiscard]] virtual Status evaluate_script(WindowId window, std::string_view script) = 0;
  // Hands an event to one of the page's listeners; a real backend evaluates
  // page_event_script(delivery) in the page.
  [[nodiscard]] virtual Status deliver_page_event(WindowId window,
                                                  const PageEventDelivery& delivery) = 0;

  // Menus and the tray.
  [[nodiscard]] virtual Status create_menu_item(const MenuItemOptions& item) = 0;
  [[nodiscard]] virtual Status create_menu_separator() = 0;
  [[nodiscard]] virtual Status create_menu(const MenuLayout& menu) = 0;
  // Opens `menu` over `window` at `at`, relative to the top-left corner of
  // the window's content (logical or physical pixels), or at the cursor.
  // Check items show their mark, icon items their image, submenus open from
  // their item; a page's item is reported with page_menu_event.
  [[nodiscard]] virtual Status popup_context_menu(WindowId window, const MenuLayout& menu,
                                                  const std::optional<Position>& at) = 0;
  // Creates a tray icon beside those that exist, each an item of its own
  // (on the StatusNotifierItem protocol: its own item registered with the
  // watcher, its menu on dbusmenu). The core keeps the ids unique.
  [[nodiscard]] virtual Status build_tray(const TrayOptions& tray) = 0;

  // ---- The window and webview operation groups of pages. Each is called on
  // the event-loop thread, for a window the core still knows. ----
  // The window's title and states as they are now. A real desktop reads them
  // from the window and the window manager's last report: `focused` when the
  // window has the keyboard focus, `enabled` when it takes input, `maximizable`
  // and `minimizable` as the window manager would offer those actions (a
  // window that cannot be resized cannot be maximized), `theme` from the
  // desktop's dark-style preference.
  [[nodiscard]] virtual Result<WindowProperties> window_properties(WindowId window) = 0;
  // Asks the window manager to maximize the window, or to give it back its
  // size from before; the window's resized and moved events follow as usual.
  [[nodiscard]] virtual Status maximize_window(WindowId window) = 0;
  [[nodiscard]] virtual Status unmaximize_window(WindowId window) = 0;
  // Hands the window to the window manager to be moved with the pointer while
  // the mouse button that is down now stays down (a page calls it from its
  // press handler). A real desktop begins the move with that button, at the
  // pointer's place on the screen and the time of the press; without a button
  // down it fails.
  [[nodiscard]] virtual Status start_dragging(WindowId window) = 0;
  // The window's web view: where it lies in the window's inner area and its
  // size, in physical pixels. It fills the area unless something else (a menu
  // bar) takes part of it.
  [[nodiscard]] virtual Result<WebviewBounds> webview_bounds(WindowId window) = 0;
  // Opens the developer tools (the web inspector) of the window's web view, or
  // closes them when they are open. Called only in a build with developer
  // tools (developer_tools_enabled), in which a real desktop creates its web
  // views with the inspector allowed.
  [[nodiscard]] virtual Status toggle_developer_tools(WindowId window) = 0;
  // What pages make: their channels, menus and tray icons (page_state.hpp).
  // All are called on the event-loop thread.
  // Hands a channel message to the page; a real backend evaluates
  // channel_message_script(delivery) in it.
  [[nodiscard]] virtual Status deliver_channel_message(WindowId window,
                                                       const ChannelDelivery& delivery) = 0;
  // Shows `menu` as the menu bar of `window`, above its web view, in place of
  // the one it shows; nothing removes the bar. Its submenus open from it, and
  // its items' accelerators work while the window has the focus.
  [[nodiscard]] virtual Status set_window_menu(WindowId window,
                                               const std::optional<MenuLayout>& menu) = 0;
  // Makes the tray icon `tray.id` (one that build_tray created) show `tray`
  // in place of what it showed: image (RGBA pixels), tooltip, title, menu,
  // the clicks that open the menu, visibility. A hidden icon leaves the tray
  // and comes back as it was; a new menu is sent whole (on dbusmenu, as a
  // new layout).
  [[nodiscard]] virtual Status update_tray(const TrayOptions& tray) = 0;
  // Takes the tray icon `id` off the desktop for good.
  [[nodiscard]] virtual Status remove_tray(std::string_view id) = 0;
  // Opens the menu of the tray icon `id` at the pointer, as a click would. A
  // tray protocol with no such request (StatusNotifierItem) pops the menu up
  // as the program's own popup menu.
  [[nodiscard]] virtual Status show_tray_menu(std::string_view id) = 0;
  // Carries out `command` in the web view of `window`, on what has the focus
  // there, with the rights that the user's own shortcut would have (a paste
  // reads the clipboard).
  [[nodiscard]] virtual Status run_editing_command(WindowId window, EditingCommand command) = 0;

  // The rest of the system.
  // Starts the browser launch on the calling thread, which may be any thread,
  // and returns once it was attempted. A backend whose launch needs its event
  // loop posts it there and waits for it.
  [[nodiscard]] virtual Status open_in_browser(std::string_view url) = 0;
  // Makes this program the current user's handler of a URL scheme.
  [[nodiscard]] virtual Status register_url_scheme(const UrlSchemeRegistration& registration) = 0;
};

// The script that hands `delivery` to the page's bridge:
// window.__TRELLIS_BRIDGE__.deliver(handler, {"event":...,"id":...,"payload":...}).
[[nodiscard]] std::string page_event_script(const PageEventDelivery& delivery);

// The script that hands `delivery` to the page's bridge:
// window.__TRELLIS_BRIDGE__.deliver(channel, {"index":...,"message":...}), or
// with "fetch" and the id in place of "message".
[[nodiscard]] std::string channel_message_script(const ChannelDelivery& delivery);

// The backend that TRELLIS_BACKEND names, or an error that says how to choose one.
[[nodiscard]] Result<std::unique_ptr<Desktop>> make_desktop_from_environment();

}  // namespace trellis

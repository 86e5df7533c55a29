#pragma once
// A simulated desktop, in process and deterministic: windows with geometry and
// a page that records what it receives, monitors and a cursor that tests set,
// menus and a tray that tests click. Every operation can be made to fail. It
// records, instead of starting, only the browser launch and the URL-scheme
// registration.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/desktop.hpp"

namespace trellis::headless {

class ControlServer;

// The operations a test can make fail.
enum class Operation {
  create_window,
  destroy_window,
  show_window,
  hide_window,
  is_window_visible,
  window_outer_position,
  window_inner_position,
  window_outer_size,
  window_inner_size,
  window_scale_factor,
  set_window_position,
  set_window_size,
  set_window_focusable,
  focus_window,
  current_monitor,
  primary_monitor,
  available_monitors,
  cursor_position,
  page_url,
  evaluate_script,
  deliver_page_event,
  create_menu_item,
  create_menu_separator,
  create_menu,
  popup_context_menu,
  build_tray,
  open_in_browser,
  register_url_scheme,
  // The window and webview operation groups of pages.
  window_properties,
  maximize_window,
  unmaximize_window,
  start_dragging,
  webview_bounds,
  toggle_developer_tools,
  deliver_channel_message,
  set_window_menu,
  update_tray,
  remove_tray,
  show_tray_menu,
  run_editing_command,
};

// An event delivered to one of a page's listeners.
struct PageEvent {
  std::string name;
  std::string payload;  // JSON text, as the page receives it.
  std::uint64_t handler = 0;
  std::uint64_t listener = 0;
};

struct SimulatedWindow {
  WindowId id = 0;
  // As the window was created: with its icon and its page set-up, whose
  // scripts the simulated page took in at the start.
  WindowOptions options;
  std::string url;
  PhysicalPosition outer_position;
  PhysicalSize inner_size;
  bool visible = true;
  bool focusable = true;
  bool focused = false;
  std::vector<std::string> scripts;
  std::vector<PageEvent> events;
  // What the window and webview operation groups of pages change.
  bool maximized = false;
  int drags = 0;  // Moves with the pointer that were started.
  bool developer_tools_open = false;
  // What pages made: the messages of their channels, the menu bar, and the
  // editing commands that their menu items carried out.
  std::vector<ChannelDelivery> channel_messages;
  std::optional<MenuLayout> menu_bar;
  std::vector<EditingCommand> editing_commands;
};

struct Popup {
  WindowId window = 0;
  MenuLayout menu;
  CursorPosition cursor;  // Where the cursor was.
  std::optional<Position> at;  // Where in the window the menu opened; none: at the cursor.
};

// A snapshot of everything the simulated desktop holds.
struct Snapshot {
  bool loop_running = false;
  std::vector<SimulatedWindow> windows;
  std::vector<Monitor> monitors;
  std::optional<std::size_t> primary_monitor;
  CursorPosition cursor;
  std::vector<TrayOptions> trays;  // In the order they were built.
  std::optional<TrayOptions> tray;  // The first of them, which setup builds: the program's own.
  std::vector<std::string> shown_tray_menus;  // The ids, each time show_tray_menu ran.
  std::vector<Popup> popups;
  // Menu items by id and separators as "-", in the order they were made.
  std::vector<std::string> menu_creations;
  std::vector<std::string> browser_launches;
  std::vector<std::string> scheme_registrations;
};

// The monitor that holds `position`, else the primary one: where the simulated
// desktop takes a point to be.
[[nodiscard]] std::optional<Monitor> monitor_at(const std::vector<Monitor>& monitors,
                                                std::optional<std::size_t> primary,
                                                PhysicalPosition position);

// The scale factor of that monitor; 1 when there is none.
[[nodiscard]] double scale_at(const std::vector<Monitor>& monitors,
                              std::optional<std::size_t> primary, PhysicalPosition position);

class HeadlessDesktop final : public Desktop {
 public:
  // With a `control_path`, the control socket is served there once the event
  // loop starts, so that a launch which hands over and ends during start-up
  // never touches the socket of the instance that runs.
  explicit HeadlessDesktop(std::filesystem::path control_path = {});
  ~HeadlessDesktop() override;

  // ---- What tests set and do. Safe from any thread. ----
  void set_monitors(std::vector<Monitor> monitors, std::optional<std::size_t> primary);
  void set_cursor(CursorPosition cursor);
  void set_failing(Operation operation, bool failing);
  [[nodiscard]] Snapshot snapshot() const;
  [[nodiscard]] std::optional<SimulatedWindow> window(std::string_view label) const;
  [[nodiscard]] std::optional<TrayOptions> tray(std::string_view id) const;

  // Queues a user action for the event loop; it runs with the sink there.
  using Action = std::move_only_function<void(DesktopSink&)>;
  void perform(Action action);

  // User actions, carried out on the event loop (queued with perform).
  void user_move_window(WindowId window, PhysicalPosition position);
  void user_show_window(WindowId window);
  void user_hide_window(WindowId window);
  void user_close_window(WindowId window);
  void user_click_menu_item(std::string id);
  // The user activates an item of a page's menu, by its MenuItemOptions::page_item.
  void user_click_page_menu_item(std::uint64_t page_item);
  void user_tray_event(TrayEvent event);
  // The page in `window` loads a new document at `url`, as a link or a script
  // of its own would make it do.
  void user_navigate_page(WindowId window, std::string url);
  // The page in `window` sends a command, first navigated to `page_url` when
  // that is given and differs from its address; `on_answer` receives what the
  // page would, on whichever thread answers.
  void user_page_command(WindowId window, std::optional<std::string> page_url, std::string command,
                         CommandPayload arguments,
                         std::move_only_function<void(std::expected<Json, Json>)> on_answer);

  // Labels of windows, as the core registered them, for the control socket.
  [[nodiscard]] std::optional<WindowId> window_id(std::string_view label) const;

  // ---- Desktop ----
  // Every operation takes the desktop's lock, so queries are safe anywhere.
  [[nodiscard]] bool answers_queries_on_any_thread() const override { return true; }
  // Starts the control server first, the first time; when it cannot start,
  // the process ends with 101 and the reason on standard error.
  void run_loop(DesktopSink& sink) override;
  void wake() override;
  void stop_loop() override;

  Result<WindowId> create_window(const WindowOptions& options) override;
  Status destroy_window(WindowId window) override;
  Status show_window(WindowId window) override;
  Status hide_window(WindowId window) override;
  Result<bool> is_window_visible(WindowId window) override;
  Result<PhysicalPosition> window_outer_position(WindowId window) override;
  Result<PhysicalPosition> window_inner_position(WindowId window) override;
  Result<PhysicalSize> window_outer_size(WindowId window) override;
  Result<PhysicalSize> window_inner_size(WindowId window) override;
  Result<double> window_scale_factor(WindowId window) override;
  Status set_window_position(WindowId window, Position position) override;
  Status set_window_size(WindowId window, LogicalSize size) override;
  Status set_window_focusable(WindowId window, bool focusable) override;
  Status focus_window(WindowId window) override;
  Result<std::optional<Monitor>> current_monitor(WindowId window) override;
  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;
  Result<CursorPosition> cursor_position() override;
  Result<std::string> page_url(WindowId window) override;
  Status evaluate_script(WindowId window, std::string_view script) override;
  Status deliver_page_event(WindowId window, const PageEventDelivery& delivery) override;
  Status create_menu_item(const MenuItemOptions& item) override;
  Status create_menu_separator() override;
  Status create_menu(const MenuLayout& menu) override;
  Status popup_context_menu(WindowId window, const MenuLayout& menu,
                            const std::optional<Position>& at) override;
  Status build_tray(const TrayOptions& tray) override;
  Status deliver_channel_message(WindowId window, const ChannelDelivery& delivery) override;
  Status set_window_menu(WindowId window, const std::optional<MenuLayout>& menu) override;
  Status update_tray(const TrayOptions& tray) override;
  Status remove_tray(std::string_view id) override;
  Status show_tray_menu(std::string_view id) override;
  Status run_editing_command(WindowId window, EditingCommand command) override;
  // Recorded on the calling thread, whichever it is, as a spawn would start it there.
  Status open_in_browser(std::string_view url) override;
  // Records the scheme only: tests never change the user's handlers.
  Status register_url_scheme(const UrlSchemeRegistration& registration) override;
  // The window and webview operation groups of pages. A simulated window is
  // as its options made it, with the light theme; maximizing it records that
  // only; a drag is counted, and moves nothing; its web view fills it.
  Result<WindowProperties> window_properties(WindowId window) override;
  Status maximize_window(WindowId window) override;
  Status unmaximize_window(WindowId window) override;
  Status start_dragging(WindowId window) override;
  Result<WebviewBounds> webview_bounds(WindowId window) override;
  Status toggle_developer_tools(WindowId window) override;

 private:
  [[nodiscard]] bool failing(Operation operation) const;  // Lock held.
  SimulatedWindow* find(WindowId window);                   // Lock held.
  TrayOptions* find_tray(std::string_view id);              // Lock held.
  [[nodiscard]] double scale_at(PhysicalPosition position) const;  // Lock held.
  [[nodiscard]] std::optional<Monitor> monitor_at(PhysicalPosition position) const;  // Lock held.
  void queue_window_event(WindowId window, WindowEventKind kind);
  // Points the page at `url` and reports the navigation; on the event loop.
  void navigate(DesktopSink& sink, WindowId window, const std::string& url);
  void start_control_server();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool stop_ = false;
  bool running_ = false;
  std::deque<Action> actions_;
  std::set<Operation> failing_;
  WindowId next_id_ = 1;
  std::map<WindowId, SimulatedWindow> windows_;
  std::vector<Monitor> monitors_;
  std::optional<std::size_t> primary_;
  CursorPosition cursor_;
  std::vector<TrayOptions> trays_;
  std::vector<std::string> shown_tray_menus_;
  std::vector<Popup> popups_;
  std::vector<std::string> menu_creations_;
  std::vector<std::string> browser_launches_;
  std::vector<std::string> scheme_registrations_;
  // Touched on the event-loop thread only. The server is last, so that it is
  // destroyed first.
  std::filesystem::path control_path_;
  std::unique_ptr<ControlServer> control_;
};

}  // namespace trellis::headless

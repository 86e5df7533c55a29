/*
 * Simulates a desktop in memory: windows, monitors, trays and menus are records behind one mutex,
 * and nothing is drawn. Operations called by the program change or read the records at once,
 * unless the operation has been set to fail. Simulated user input, and the events that follow some
 * operations, go through a queue of actions that `run_loop` takes in order and runs on its own
 * thread. The mutex is released before each call to the sink, because handlers call back into the
 * operations, which lock it again.
 */
#include "platform/headless/headless_desktop.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/core/process.hpp"
#include "platform/headless/control_server.hpp"
#include "platform/lib/saturate.hpp"

namespace trellis::headless {

namespace {

// Rounds to the nearest pixel, halves away from zero: 101 at scale 1.5 is 151.5 and gives 152, and
// -101 gives -152.
std::int32_t to_physical(double logical, double scale) {
  return saturate_to_int32(std::round(logical * scale));
}

// For sizes, which cannot be negative: 801 at scale 1.25 is 1001.25 and gives 1001.
std::uint32_t to_physical_length(double logical, double scale) {
  const double value = std::round(logical * scale);
  // Written as a negation so that NaN ends up here as well as zero and negative values; converting
  // NaN to an integer is undefined.
  if (!(value > 0)) return 0;
  // Compared as a double before the cast, since casting a value out of range is undefined too.
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

// The text carries the enumerator's number, not its name.
Error failed(Operation operation) {
  return Error{fmt::format("simulated failure of operation {}", static_cast<int>(operation))};
}

Error no_window(WindowId window) { return Error{fmt::format("no window with id {}", window)}; }

Error no_tray(std::string_view id) { return Error{fmt::format("no tray icon \"{}\"", id)}; }

}  // namespace

// The first monitor that contains the position wins, which matters when monitors overlap. Right
// and bottom edges are outside: a monitor at x 0 with width 1920 holds 0 to 1919, and 1920 belongs
// to its neighbour.
std::optional<Monitor> monitor_at(const std::vector<Monitor>& monitors,
                                  std::optional<std::size_t> primary, PhysicalPosition position) {
  for (const auto& monitor : monitors) {
    // Widened to 64 bits because an edge can lie past the 32-bit range: 2,147,483,000 + 1920 is
    // 2,147,484,920, above the largest int32, 2,147,483,647.
    const std::int64_t left = monitor.position.x;
    const std::int64_t top = monitor.position.y;
    if (position.x >= left && position.y >= top &&
        position.x < left + static_cast<std::int64_t>(monitor.size.width) &&
        position.y < top + static_cast<std::int64_t>(monitor.size.height)) {
      return monitor;
    }
  }
  // A position off every monitor counts as on the primary one. The index must be valid for this
  // list; `set_monitors` sees to that for the desktop's own.
  if (primary) return monitors[*primary];
  return std::nullopt;
}

// Without a containing or primary monitor the scale is 1.0.
double scale_at(const std::vector<Monitor>& monitors, std::optional<std::size_t> primary,
                PhysicalPosition position) {
  const auto monitor = monitor_at(monitors, primary, position);
  return monitor ? monitor->scale_factor : 1.0;
}

HeadlessDesktop::HeadlessDesktop(std::filesystem::path control_path)
    : control_path_(std::move(control_path)) {
  // The work area is 40 pixels shorter than the monitor, so the two can be told apart.
  monitors_.push_back(Monitor{"headless-1", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1.0});
  primary_ = 0;
}

// Stops the server first: its thread uses the mutex and the records, which must outlive it
// whatever the order in which members are declared.
HeadlessDesktop::~HeadlessDesktop() { control_.reset(); }

void HeadlessDesktop::start_control_server() {
  // The path is taken, so that a loop run again does not start a second server.
  const std::filesystem::path path = std::exchange(control_path_, {});
  // Empty when no server was asked for, or when an earlier run has already taken the path.
  if (path.empty()) return;
  auto server = ControlServer::start(*this, path);
  if (!server) {
    // A test driving the program through the socket would otherwise wait on a
    // program that runs without it.
    write_to_stderr("headless control socket: " + server.error().message);
    end_process(101);
  }
  control_ = std::move(*server);
}

// ---- Test controls -------------------------------------------------------------

void HeadlessDesktop::set_monitors(std::vector<Monitor> monitors,
                                   std::optional<std::size_t> primary) {
  std::lock_guard lock(mutex_);
  monitors_ = std::move(monitors);
  // An index out of range becomes no primary, so `primary_`, when set, can be used on `monitors_`
  // unchecked. Windows keep their physical place and size; their scale is worked out anew when
  // asked for.
  primary_ = primary && *primary < monitors_.size() ? primary : std::nullopt;
}

void HeadlessDesktop::set_cursor(CursorPosition cursor) {
  std::lock_guard lock(mutex_);
  cursor_ = cursor;
}

// The operation keeps failing, on every call, until it is cleared here.
void HeadlessDesktop::set_failing(Operation operation, bool fails) {
  std::lock_guard lock(mutex_);
  if (fails) {
    failing_.insert(operation);
  } else {
    failing_.erase(operation);
  }
}

// Everything is copied under one lock, so the parts agree with each other, and the caller may read
// the copy while the loop goes on.
Snapshot HeadlessDesktop::snapshot() const {
  std::lock_guard lock(mutex_);
  Snapshot snap;
  snap.loop_running = running_;
  for (const auto& [id, window] : windows_) snap.windows.push_back(window);
  snap.monitors = monitors_;
  snap.primary_monitor = primary_;
  snap.cursor = cursor_;
  snap.trays = trays_;
  if (!trays_.empty()) snap.tray = trays_.front();
  snap.shown_tray_menus = shown_tray_menus_;
  snap.popups = popups_;
  snap.menu_creations = menu_creations_;
  snap.browser_launches = browser_launches_;
  snap.scheme_registrations = scheme_registrations_;
  return snap;
}

// Returns a copy that later changes do not reach. If labels repeat, the first in the order of
// `windows_` is taken.
std::optional<SimulatedWindow> HeadlessDesktop::window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, window] : windows_) {
    if (window.options.label == label) return window;
  }
  return std::nullopt;
}

std::optional<TrayOptions> HeadlessDesktop::tray(std::string_view id) const {
  std::lock_guard lock(mutex_);
  for (const auto& tray : trays_) {
    if (tray.id == id) return tray;
  }
  return std::nullopt;
}

// The window may be gone by the time the id is used, so each user action looks it up again on the
// loop.
std::optional<WindowId> HeadlessDesktop::window_id(std::string_view label) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, window] : windows_) {
    if (window.options.label == label) return id;
  }
  return std::nullopt;
}

// May be called from other threads and from within an action. An action queued before the loop
// starts waits for it.
void HeadlessDesktop::perform(Action action) {
  {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
  }
  // Notified after the lock is released, so that the woken loop does not run straight into it.
  wake_.notify_all();
}

void HeadlessDesktop::user_move_window(WindowId window, PhysicalPosition position) {
  perform([this, window, position](DesktopSink& sink) {
    {
      // The lock covers only this block; the handlers called below may ask for the window's
      // position, which locks again. The record changes first, so they see the new place.
      std::lock_guard lock(mutex_);
      auto* found = find(window);
      if (!found) return;
      found->outer_position = position;
    }
    sink.window_event(window, WindowEventKind::moved);
  });
}

void HeadlessDesktop::user_show_window(WindowId window) {
  perform([this, window](DesktopSink&) {
    std::lock_guard lock(mutex_);
    if (auto* found = find(window)) found->visible = true;
  });
}

void HeadlessDesktop::user_hide_window(WindowId window) {
  perform([this, window](DesktopSink&) {
    std::lock_guard lock(mutex_);
    if (auto* found = find(window)) found->visible = false;
  });
}

// Asks first, then removes: the window goes only if no handler objects. `destroy_window`, by
// contrast, does not ask.
void HeadlessDesktop::user_close_window(WindowId window) {
  perform([this, window](DesktopSink& sink) {
    {
      std::lock_guard lock(mutex_);
      if (!find(window)) return;
    }
    // True means that a handler keeps the window open; the record is then left as it was.
    if (sink.window_event(window, WindowEventKind::close_requested)) return;
    {
      std::lock_guard lock(mutex_);
      windows_.erase(window);
    }
    // Sent once the record is gone, so a handler that looks for the window no longer finds it.
    sink.window_event(window, WindowEventKind::destroyed);
  });
}

// The id is passed on as given, whether or not a menu has such an item.
void HeadlessDesktop::user_click_menu_item(std::string id) {
  perform([id = std::move(id)](DesktopSink& sink) { sink.menu_event(id); });
}

void HeadlessDesktop::user_click_page_menu_item(std::uint64_t page_item) {
  perform([page_item](DesktopSink& sink) { sink.page_menu_event(page_item); });
}

void HeadlessDesktop::user_tray_event(TrayEvent event) {
  perform([this, event = std::move(event)](DesktopSink& sink) {
    {
      std::lock_guard lock(mutex_);
      // A click on a tray that was removed in the meantime is dropped, without an event.
      if (!find_tray(event.tray_id)) return;
    }
    sink.tray_event(event);
  });
}

// Called on the loop by the two page actions below. The address is stored before the sink hears of
// it, so `page_url` already gives the new one to its handlers.
void HeadlessDesktop::navigate(DesktopSink& sink, WindowId window, const std::string& url) {
  {
    std::lock_guard lock(mutex_);
    auto* found = find(window);
    if (!found) return;
    found->url = url;
  }
  sink.page_navigated(window, url);
}

void HeadlessDesktop::user_navigate_page(WindowId window, std::string url) {
  perform([this, window, url = std::move(url)](DesktopSink& sink) { navigate(sink, window, url); });
}

void HeadlessDesktop::user_page_command(
    WindowId window, std::optional<std::string> page_url, std::string command, CommandPayload arguments,
    std::move_only_function<void(std::expected<Json, Json>)> on_answer) {
  // Mutable, because the arguments and the callback are moved on to the sink; the action can run
  // only once.
  perform([this, window, page_url = std::move(page_url), command = std::move(command),
           arguments = std::move(arguments),
           on_answer = std::move(on_answer)](DesktopSink& sink) mutable {
    bool navigates = false;
    {
      std::lock_guard lock(mutex_);
      auto* found = find(window);
      if (!found) {
        // Answered here because the sink will not be called; otherwise the caller would wait until
        // its deadline.
        on_answer(std::unexpected(Json("no such window")));
        return;
      }
      // Only a different address navigates, compared as exact text. With the page at "a", a
      // command from "a" or without an address leaves it there; one from "b" first navigates, so
      // that the sink knows the page the command comes from.
      navigates = page_url && found->url != *page_url;
    }
    if (navigates) navigate(sink, window, *page_url);
    sink.page_command(window, command, std::move(arguments), std::move(on_answer));
  });
}

// ---- The loop -------------------------------------------------------------

void HeadlessDesktop::run_loop(DesktopSink& sink) {
  // Before the lock: the server's thread takes it for every request.
  start_control_server();
  std::unique_lock lock(mutex_);
  running_ = true;
  // Clears the stop of an earlier run, so that the loop can run again.
  stop_ = false;
  while (!stop_) {
    // The condition is tested before sleeping, so a wake or an action from before this point is
    // not missed, and a spurious wakeup goes back to sleep.
    wake_.wait(lock, [this] { return woken_ || stop_ || !actions_.empty(); });
    if (woken_) {
      // Cleared before the tasks are drained: a `wake` during the drain then brings another round.
      // Several wakes before this point share one drain.
      woken_ = false;
      lock.unlock();
      sink.drain_tasks();
      lock.lock();
    }
    // A stop takes effect between actions, never within one. The action leaves the queue before it
    // runs, and the lock is dropped around it so that it can queue more, which run in this same
    // pass.
    while (!stop_ && !actions_.empty()) {
      auto action = std::move(actions_.front());
      actions_.pop_front();
      lock.unlock();
      action(sink);
      lock.lock();
    }
  }
  running_ = false;
  // Destroying the waiting actions also destroys the promises they hold, which tells a waiting
  // control request that the loop has ended.
  actions_.clear();
}

void HeadlessDesktop::wake() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex; otherwise it could fall between the loop's test and its sleep, and the
    // notification would be lost.
    woken_ = true;
  }
  wake_.notify_all();
}

void HeadlessDesktop::stop_loop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
}

// ---- Windows ----------------------------------------------------------------

bool HeadlessDesktop::failing(Operation operation) const { return failing_.contains(operation); }

// The caller holds the mutex, and the pointer is good only until it is released or the window is
// erased.
SimulatedWindow* HeadlessDesktop::find(WindowId window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

// The same holds for this pointer, which must also not be kept across adding or removing a tray.
TrayOptions* HeadlessDesktop::find_tray(std::string_view id) {
  for (auto& tray : trays_) {
    if (tray.id == id) return &tray;
  }
  return nullptr;
}

// The caller holds the mutex. The name is qualified because this member hides the free function.
std::optional<Monitor> HeadlessDesktop::monitor_at(PhysicalPosition position) const {
  return headless::monitor_at(monitors_, primary_, position);
}

double HeadlessDesktop::scale_at(PhysicalPosition position) const {
  return headless::scale_at(monitors_, primary_, position);
}

void HeadlessDesktop::queue_window_event(WindowId window, WindowEventKind kind) {
  // Delivered after the current task, as a real desktop delivers its events.
  perform([window, kind](DesktopSink& sink) { sink.window_event(window, kind); });
}

Result<WindowId> HeadlessDesktop::create_window(const WindowOptions& options) {
  std::lock_guard lock(mutex_);
  // Checked before an id is taken, so a failed creation leaves the numbering alone.
  if (failing(Operation::create_window)) return std::unexpected(failed(Operation::create_window));
  SimulatedWindow window;
  window.id = next_id_++;
  window.options = options;
  window.url = options.url;
  window.visible = options.visible;
  window.focusable = options.focusable;
  // The system places a window without a position of its own.
  const PhysicalPosition placed{64, 64};
  // The scale comes from the default place, even when a position is given, since a logical
  // position cannot be placed without one. At scale 1.25, position (100, 40) becomes (125, 50) and
  // size 800 by 600 becomes 1000 by 750.
  const double scale = scale_at(placed);
  window.outer_position = options.position
                              ? PhysicalPosition{to_physical(options.position->x, scale),
                                                 to_physical(options.position->y, scale)}
                              : placed;
  window.inner_size = {to_physical_length(options.inner_size.width, scale),
                       to_physical_length(options.inner_size.height, scale)};
  window.focused = options.focusable && options.focus_on_create;
  const WindowId id = window.id;
  windows_.emplace(id, std::move(window));
  return id;
}

Status HeadlessDesktop::destroy_window(WindowId window) {
  {
    std::lock_guard lock(mutex_);
    if (failing(Operation::destroy_window)) return std::unexpected(failed(Operation::destroy_window));
    // `erase` returns how many it removed; 0 means that the id is unknown. The window is gone when
    // this returns, while its `destroyed` event follows through the queue.
    if (!windows_.erase(window)) return std::unexpected(no_window(window));
  }
  queue_window_event(window, WindowEventKind::destroyed);
  return {};
}

// Opens a window operation: declares `lock` and `found` in the surrounding block and expects a
// parameter named `window`. The mutex stays held to the end of that block, so an operation that
// queues an event wraps this in a block of its own. The simulated failure is tested first and is
// reported even for an unknown window.
#define TRELLIS_WINDOW_OP(op)                                            \
  std::lock_guard lock(mutex_);                                          \
  if (failing(Operation::op)) return std::unexpected(failed(Operation::op)); \
  auto* found = find(window);                                            \
  if (!found) return std::unexpected(no_window(window))

Status HeadlessDesktop::show_window(WindowId window) {
  TRELLIS_WINDOW_OP(show_window);
  found->visible = true;
  return {};
}

Status HeadlessDesktop::hide_window(WindowId window) {
  TRELLIS_WINDOW_OP(hide_window);
  found->visible = false;
  // A hidden window gives up the focus, and showing it again does not return it.
  found->focused = false;
  return {};
}

Result<bool> HeadlessDesktop::is_window_visible(WindowId window) {
  TRELLIS_WINDOW_OP(is_window_visible);
  return found->visible;
}

Result<PhysicalPosition> HeadlessDesktop::window_outer_position(WindowId window) {
  TRELLIS_WINDOW_OP(window_outer_position);
  return found->outer_position;
}

Result<PhysicalPosition> HeadlessDesktop::window_inner_position(WindowId window) {
  TRELLIS_WINDOW_OP(window_inner_position);
  // Without a frame, the inner area starts where the window does.
  return found->outer_position;
}

Result<PhysicalSize> HeadlessDesktop::window_outer_size(WindowId window) {
  TRELLIS_WINDOW_OP(window_outer_size);
  // The simulated windows have no frame: outer and inner sizes agree.
  return found->inner_size;
}

Result<PhysicalSize> HeadlessDesktop::window_inner_size(WindowId window) {
  TRELLIS_WINDOW_OP(window_inner_size);
  return found->inner_size;
}

Result<double> HeadlessDesktop::window_scale_factor(WindowId window) {
  TRELLIS_WINDOW_OP(window_scale_factor);
  // Not stored, but derived from the window's place, so a move to another monitor changes it.
  return scale_at(found->outer_position);
}

Status HeadlessDesktop::set_window_position(WindowId window, Position position) {
  {
    TRELLIS_WINDOW_OP(set_window_position);
    if (const auto* logical = std::get_if<LogicalPosition>(&position)) {
      // Uses the scale of the monitor the window is on now, not of the one it moves to: from a
      // monitor at scale 2, logical (300, 100) gives (600, 200). A physical position is taken as
      // it is.
      const double scale = scale_at(found->outer_position);
      found->outer_position = {to_physical(logical->x, scale), to_physical(logical->y, scale)};
    } else {
      found->outer_position = std::get<PhysicalPosition>(position);
    }
  }
  // Real desktops report a programmatic move as well.
  queue_window_event(window, WindowEventKind::moved);
  return {};
}

Status HeadlessDesktop::set_window_size(WindowId window, LogicalSize size) {
  {
    TRELLIS_WINDOW_OP(set_window_size);
    const double scale = scale_at(found->outer_position);
    // At scale 1.5, a size of 400.5 by 300 gives 600.75 by 450, rounded to 601 by 450.
    found->inner_size = {to_physical_length(size.width, scale),
                         to_physical_length(size.height, scale)};
  }
  queue_window_event(window, WindowEventKind::resized);
  return {};
}

Status HeadlessDesktop::set_window_focusable(WindowId window, bool focusable) {
  TRELLIS_WINDOW_OP(set_window_focusable);
  found->focusable = focusable;
  // Giving the property back later does not give back the focus.
  if (!focusable) found->focused = false;
  return {};
}

Status HeadlessDesktop::focus_window(WindowId window) {
  TRELLIS_WINDOW_OP(focus_window);
  // A window that is hidden or not focusable stays as it is, and the call still succeeds.
  // Otherwise the focus is taken from all windows first, so that just one has it.
  if (found->focusable && found->visible) {
    for (auto& [id, other] : windows_) other.focused = false;
    found->focused = true;
  }
  return {};
}

Result<std::optional<Monitor>> HeadlessDesktop::current_monitor(WindowId window) {
  TRELLIS_WINDOW_OP(current_monitor);
  // Falls back to the primary monitor for a window off every monitor; empty only when there is no
  // primary either.
  return monitor_at(found->outer_position);
}

Result<std::optional<Monitor>> HeadlessDesktop::primary_monitor() {
  std::lock_guard lock(mutex_);
  if (failing(Operation::primary_monitor)) return std::unexpected(failed(Operation::primary_monitor));
  // Having no primary monitor is a successful, empty answer, distinct from the error of a failed
  // operation.
  if (!primary_) return std::optional<Monitor>();
  return std::optional<Monitor>(monitors_[*primary_]);
}

Result<std::vector<Monitor>> HeadlessDesktop::available_monitors() {
  std::lock_guard lock(mutex_);
  if (failing(Operation::available_monitors)) {
    return std::unexpected(failed(Operation::available_monitors));
  }
  return monitors_;
}

Result<CursorPosition> HeadlessDesktop::cursor_position() {
  std::lock_guard lock(mutex_);
  if (failing(Operation::cursor_position)) return std::unexpected(failed(Operation::cursor_position));
  return cursor_;
}

Result<std::string> HeadlessDesktop::page_url(WindowId window) {
  TRELLIS_WINDOW_OP(page_url);
  return found->url;
}

Status HeadlessDesktop::evaluate_script(WindowId window, std::string_view script) {
  TRELLIS_WINDOW_OP(evaluate_script);
  // The script is recorded, not run, so no effect on the page can follow from it.
  found->scripts.emplace_back(script);
  return {};
}

Status HeadlessDesktop::deliver_page_event(WindowId window, const PageEventDelivery& delivery) {
  TRELLIS_WINDOW_OP(deliver_page_event);
  found->events.push_back(PageEvent{delivery.event, delivery.payload, delivery.handler, delivery.listener});
  return {};
}

// ---- The window and webview operation groups of pages ------------------------

Result<WindowProperties> HeadlessDesktop::window_properties(WindowId window) {
  TRELLIS_WINDOW_OP(window_properties);
  WindowProperties properties;
  properties.title = found->options.title;
  properties.theme = Theme::light;
  properties.maximized = found->maximized;
  properties.focused = found->focused;
  properties.decorated = found->options.decorations;
  properties.resizable = found->options.resizable;
  // There is no option of its own for this; it follows `resizable`.
  properties.maximizable = found->options.resizable;
  properties.always_on_top = found->options.always_on_top;
  return properties;
}

Status HeadlessDesktop::maximize_window(WindowId window) {
  TRELLIS_WINDOW_OP(maximize_window);
  // Only the flag changes; the window's size and place stay, and no event is queued.
  found->maximized = true;
  return {};
}

Status HeadlessDesktop::unmaximize_window(WindowId window) {
  TRELLIS_WINDOW_OP(unmaximize_window);
  found->maximized = false;
  return {};
}

Status HeadlessDesktop::start_dragging(WindowId window) {
  TRELLIS_WINDOW_OP(start_dragging);
  // Counts the requests; the window does not move.
  ++found->drags;
  return {};
}

Result<WebviewBounds> HeadlessDesktop::webview_bounds(WindowId window) {
  TRELLIS_WINDOW_OP(webview_bounds);
  // The view fills the whole inner area, also when a menu bar is set, since the bar takes no room
  // here.
  return WebviewBounds{{0, 0}, found->inner_size};
}

Status HeadlessDesktop::toggle_developer_tools(WindowId window) {
  TRELLIS_WINDOW_OP(toggle_developer_tools);
  found->developer_tools_open = !found->developer_tools_open;
  return {};
}

Status HeadlessDesktop::deliver_channel_message(WindowId window, const ChannelDelivery& delivery) {
  TRELLIS_WINDOW_OP(deliver_channel_message);
  found->channel_messages.push_back(delivery);
  return {};
}

Status HeadlessDesktop::set_window_menu(WindowId window, const std::optional<MenuLayout>& menu) {
  TRELLIS_WINDOW_OP(set_window_menu);
  // Replaces the whole bar; an empty optional removes it.
  found->menu_bar = menu;
  return {};
}

Status HeadlessDesktop::run_editing_command(WindowId window, EditingCommand command) {
  TRELLIS_WINDOW_OP(run_editing_command);
  found->editing_commands.push_back(command);
  return {};
}

#undef TRELLIS_WINDOW_OP

// ---- Menus, tray, system ------------------------------------------------------------

#define TRELLIS_SIMPLE_OP(op) \
  std::lock_guard lock(mutex_); \
  if (failing(Operation::op)) return std::unexpected(failed(Operation::op))

Status HeadlessDesktop::create_menu_item(const MenuItemOptions& item) {
  TRELLIS_SIMPLE_OP(create_menu_item);
  menu_creations_.push_back(item.id);
  return {};
}

Status HeadlessDesktop::create_menu_separator() {
  TRELLIS_SIMPLE_OP(create_menu_separator);
  // Separators share the list with item ids, which keeps the order of creation: "open", a
  // separator and "quit" are recorded as "open", "-", "quit".
  menu_creations_.emplace_back("-");
  return {};
}

// Records nothing; it is here so that a failure can be simulated.
Status HeadlessDesktop::create_menu(const MenuLayout&) {
  TRELLIS_SIMPLE_OP(create_menu);
  return {};
}

Status HeadlessDesktop::popup_context_menu(WindowId window, const MenuLayout& menu,
                                           const std::optional<Position>& at) {
  TRELLIS_SIMPLE_OP(popup_context_menu);
  if (!find(window)) return std::unexpected(no_window(window));
  // Keeps the cursor's place at this moment next to the requested one, which is stored as given
  // and not converted.
  popups_.push_back(Popup{window, menu, cursor_, at});
  return {};
}

Status HeadlessDesktop::build_tray(const TrayOptions& tray) {
  TRELLIS_SIMPLE_OP(build_tray);
  // Ids are unique among trays; changing an existing one is left to `update_tray`.
  if (find_tray(tray.id)) return std::unexpected(Error{fmt::format("a tray icon \"{}\" exists", tray.id)});
  trays_.push_back(tray);
  return {};
}

Status HeadlessDesktop::update_tray(const TrayOptions& tray) {
  TRELLIS_SIMPLE_OP(update_tray);
  auto* found = find_tray(tray.id);
  if (!found) return std::unexpected(no_tray(tray.id));
  *found = tray;
  return {};
}

Status HeadlessDesktop::remove_tray(std::string_view id) {
  TRELLIS_SIMPLE_OP(remove_tray);
  // Looked up first because removing by condition would pass over an unknown id without an error.
  if (!find_tray(id)) return std::unexpected(no_tray(id));
  std::erase_if(trays_, [id](const TrayOptions& tray) { return tray.id == id; });
  return {};
}

Status HeadlessDesktop::show_tray_menu(std::string_view id) {
  TRELLIS_SIMPLE_OP(show_tray_menu);
  if (!find_tray(id)) return std::unexpected(no_tray(id));
  shown_tray_menus_.emplace_back(id);
  return {};
}

Status HeadlessDesktop::open_in_browser(std::string_view url) {
  TRELLIS_SIMPLE_OP(open_in_browser);
  // Only the address is noted; no browser is started.
  browser_launches_.emplace_back(url);
  return {};
}

Status HeadlessDesktop::register_url_scheme(const UrlSchemeRegistration& registration) {
  TRELLIS_SIMPLE_OP(register_url_scheme);
  // Only the scheme's name is kept, and a repeated registration is listed again.
  scheme_registrations_.push_back(registration.scheme);
  return {};
}

#undef TRELLIS_SIMPLE_OP

}  // namespace trellis::headless

/*
 * Runs the GTK main loop for the application and carries requests to its web windows, trays and
 * menus, and their events back to a sink. The sink is set only while run_loop runs; without it,
 * events are dropped and page commands refused. Operations that change a window look up the live
 * object, while geometry, visibility and URL queries read the locked cache. Work that must not
 * happen inside a GTK signal, such as releasing a destroyed window or reporting a menu choice, is
 * collected in a list and done by an idle callback. Page messages pass through a receiver per
 * window and are checked before they reach the sink.
 */
#include "platform/gtk/gtk_desktop.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <utility>

#include "platform/core/process_launch.hpp"
#include "platform/gtk/menus.hpp"
#include "platform/gtk/page_bridge.hpp"
#include "platform/gtk/theme.hpp"
#include "platform/gtk/tray/tray.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/services/deep_link/desktop_entry.hpp"

namespace trellis::gtk {

namespace {

// A source of the default main context that runs while a wake is pending:
// other threads set the flag and wake the context, and no source is ever
// added or removed from them.
struct WakeSource {
  // Must stay the first member: GLib allocates the whole struct but hands out a GSource pointer,
  // which the callbacks cast back.
  GSource base;
  // Borrowed from the desktop, which destroys the source in its destructor, before the flag goes.
  std::atomic<bool>* pending;
};

// Called before the loop polls. The timeout of -1 lets the poll sleep without limit, and TRUE
// makes the source ready without waiting for the poll.
gboolean wake_prepare(GSource* source, gint* timeout) {
  *timeout = -1;
  return reinterpret_cast<WakeSource*>(source)->pending->load() ? TRUE : FALSE;
}

// Called after the poll, to catch a flag that was set while the loop slept.
gboolean wake_check(GSource* source) {
  return reinterpret_cast<WakeSource*>(source)->pending->load() ? TRUE : FALSE;
}

// The callback is on_wake, set in the constructor. Without one the source stays attached, since
// returning G_SOURCE_REMOVE would end all later wakes.
gboolean wake_dispatch(GSource*, GSourceFunc callback, gpointer data) {
  return callback != nullptr ? callback(data) : G_SOURCE_CONTINUE;
}

GSourceFuncs kWakeFuncs{wake_prepare, wake_check, wake_dispatch, nullptr, nullptr, nullptr};

Error no_window(WindowId window) { return Error{fmt::format("no window with id {}", window)}; }

// GDK reports monitor areas in application pixels, so positions and lengths are multiplied by the
// scale: 1920 by 1080 at scale 2 becomes 3840 by 2160 physical pixels. A scale below 1 counts as
// 1.
Monitor monitor_record(GdkMonitor* monitor) {
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle area{};
  GdkRectangle work{};
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  // Negative lengths become 0 before the cast, which would otherwise turn them into huge unsigned
  // values.
  const auto size = [scale](int length) {
    return static_cast<std::uint32_t>(std::max(0, length) * scale);
  };
  return Monitor{model != nullptr ? model : "",
                 {area.x * scale, area.y * scale},
                 {size(area.width), size(area.height)},
                 {work.x * scale, work.y * scale},
                 {size(work.width), size(work.height)},
                 static_cast<double>(scale)};
}

}  // namespace

// GTK must be initialised before this runs, because the default display and settings are used
// straight away. The signals carry a bare pointer to this object, so the destructor has to
// disconnect them.
GtkDesktop::GtkDesktop() {
  wake_source_ = g_source_new(&kWakeFuncs, sizeof(WakeSource));
  reinterpret_cast<WakeSource*>(wake_source_)->pending = &wake_pending_;
  g_source_set_priority(wake_source_, G_PRIORITY_DEFAULT);
  g_source_set_callback(wake_source_, on_wake, this, nullptr);
  // A null context means the default one, which gtk_main runs and wake() wakes.
  g_source_attach(wake_source_, nullptr);

  GdkDisplay* display = gdk_display_get_default();
  pointer_ = std::make_unique<PointerReader>(gdk_display_get_name(display));
  g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitors_changed), this);
  g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitors_changed), this);
  // Fills the cache now; the signals report only later changes.
  refresh_monitors();
  GtkSettings* settings = gtk_settings_get_default();
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_changed), this);
  g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                   G_CALLBACK(on_theme_changed), this);
}

// The order matters. Signal handlers go first, so that none runs on a half-destroyed object, and
// the sink is cleared before the windows, so that nothing they report during teardown reaches the
// application.
GtkDesktop::~GtkDesktop() {
  g_signal_handlers_disconnect_by_data(gdk_display_get_default(), this);
  g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
  for (GdkMonitor* monitor : watched_monitors_) {
    g_signal_handlers_disconnect_by_data(monitor, this);
    g_object_unref(monitor);
  }
  trays_.clear();
  sink_ = nullptr;
  windows_.clear();
  // Removed after the windows are gone, so that an idle callback queued during their teardown is
  // cancelled as well.
  if (release_source_ != 0) g_source_remove(release_source_);
  if (menu_choice_source_ != 0) g_source_remove(menu_choice_source_);
  destroyed_.clear();
  // Destroying detaches the source from the context; the unref then drops the reference that
  // g_source_new returned.
  g_source_destroy(wake_source_);
  g_source_unref(wake_source_);
}

// Has to come before the first create_window, which builds the shared web context from the
// identifier, and before any page message, which is checked against the key.
void GtkDesktop::attach_application(const ApplicationContext& context, std::string_view invoke_key) {
  // The pages' scripts and assets come with each window's options.
  identifier_ = context.config.identifier;
  invoke_key_ = std::string(invoke_key);
}

// ---- The loop ----------------------------------------------------------------

void GtkDesktop::run_loop(DesktopSink& sink) {
  sink_ = &sink;
  // A stop requested before the loop began is used up here: the call returns without entering
  // gtk_main, and a later call runs normally.
  if (!std::exchange(stop_requested_, false)) {
    // Tasks posted before the loop ran are waiting.
    wake();
    gtk_main();
  }
  sink_ = nullptr;
}

// Can be called from any thread. The flag is set before the wakeup, so the woken loop finds it in
// wake_prepare or wake_check. Several calls before the loop gets there lead to one drain.
void GtkDesktop::wake() {
  wake_pending_ = true;
  g_main_context_wakeup(nullptr);
}

void GtkDesktop::stop_loop() {
  // The level is 0 while no main loop runs, and gtk_main_quit would have nothing to quit; the
  // request is then kept for run_loop.
  if (gtk_main_level() > 0) {
    gtk_main_quit();
  } else {
    stop_requested_ = true;
  }
}

gboolean GtkDesktop::on_wake(gpointer self) {
  auto* desktop = static_cast<GtkDesktop*>(self);
  // Cleared first: a task that posts again wakes the loop once more.
  desktop->wake_pending_ = false;
  // Without a sink the wake is dropped, but no task is lost by it, because run_loop wakes the loop
  // again once it has set the sink.
  if (desktop->sink_ != nullptr) desktop->sink_->drain_tasks();
  return G_SOURCE_CONTINUE;
}

// ---- Windows -------------------------------------------------------------------

Result<WindowId> GtkDesktop::create_window(const WindowOptions& options) {
  // Made with the first window and shared by the later ones. A failure leaves it empty, so the
  // next call tries again.
  if (!web_context_) {
    auto context = make_web_context(identifier_);
    if (!context) return std::unexpected(context.error());
    web_context_ = std::move(*context);
  }
  // An id is used up even when creation fails, so it never comes to name a second window.
  const WindowId id = next_id_++;
  // Registered before the window is made, so that bridge_receiver can already find it during
  // creation; the failure branch below takes it out again.
  receivers_[id] = std::make_unique<BridgeReceiver>(
      [this, id](Result<BridgeMessage> message, BridgeReply reply) {
        page_message(id, std::move(message), std::move(reply));
      });
  auto window = WebWindow::create(id, options, web_context_.get(), *this);
  if (!window) {
    receivers_.erase(id);
    return std::unexpected(window.error());
  }
  windows_.emplace(id, std::move(*window));
  return id;
}

// The pointer is borrowed from windows_ and becomes stale when the window is released, so it
// should not be kept beyond the current operation.
Result<WebWindow*> GtkDesktop::find(WindowId window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::unexpected(no_window(window));
  return it->second.get();
}

// Reads only the cache and never windows_, so it does not depend on the event-loop thread. The
// result is a snapshot and may be out of date once returned.
Result<WindowGeometry> GtkDesktop::cached(WindowId window) const {
  auto geometry = cache_.window(window);
  if (!geometry) return std::unexpected(no_window(window));
  return std::move(*geometry);
}

// Runs op on the live window. Only an unknown id is an error: whatever op returns is ignored, so
// an operation with a status of its own, such as start_dragging, calls find itself.
template <class Op>
Status GtkDesktop::on_window(WindowId window, Op op) {
  auto found = find(window);
  if (!found) return std::unexpected(found.error());
  op(**found);
  return {};
}

// The field is moved out of the local copy made by cached, so the cache entry keeps its value.
template <class T>
Result<T> GtkDesktop::cached_field(WindowId window, T WindowGeometry::*field) const {
  auto geometry = cached(window);
  if (!geometry) return std::unexpected(geometry.error());
  return std::move((*geometry).*field);
}

Status GtkDesktop::destroy_window(WindowId window) {
  return on_window(window, [&](WebWindow& found) { found.destroy(); });
}

Status GtkDesktop::show_window(WindowId window) {
  return on_window(window, [&](WebWindow& found) { found.show(); });
}

Status GtkDesktop::hide_window(WindowId window) {
  return on_window(window, [&](WebWindow& found) { found.hide(); });
}

Result<bool> GtkDesktop::is_window_visible(WindowId window) {
  return cached_field(window, &WindowGeometry::visible);
}

Result<PhysicalPosition> GtkDesktop::window_outer_position(WindowId window) {
  return cached_field(window, &WindowGeometry::outer_position);
}

Result<PhysicalPosition> GtkDesktop::window_inner_position(WindowId window) {
  return cached_field(window, &WindowGeometry::inner_position);
}

Result<PhysicalSize> GtkDesktop::window_outer_size(WindowId window) {
  return cached_field(window, &WindowGeometry::outer_size);
}

Result<PhysicalSize> GtkDesktop::window_inner_size(WindowId window) {
  return cached_field(window, &WindowGeometry::inner_size);
}

Result<double> GtkDesktop::window_scale_factor(WindowId window) {
  return cached_field(window, &WindowGeometry::scale_factor);
}

Status GtkDesktop::set_window_position(WindowId window, Position position) {
  return on_window(window, [&](WebWindow& found) { found.move(position); });
}

Status GtkDesktop::set_window_size(WindowId window, LogicalSize size) {
  return on_window(window, [&](WebWindow& found) { found.resize(size); });
}

Status GtkDesktop::set_window_focusable(WindowId window, bool focusable) {
  return on_window(window, [&](WebWindow& found) { found.set_focusable(focusable); });
}

Status GtkDesktop::focus_window(WindowId window) {
  return on_window(window, [&](WebWindow& found) { found.focus(); });
}

Status GtkDesktop::start_dragging(WindowId window) {
  auto found = find(window);
  if (!found) return std::unexpected(found.error());
  return (*found)->start_dragging();
}

Result<std::optional<Monitor>> GtkDesktop::current_monitor(WindowId window) {
  // Tells an unknown window, which is an error, from a known one that has no monitor, which gives
  // an empty optional.
  if (auto geometry = cached(window); !geometry) return std::unexpected(geometry.error());
  return cache_.monitor_of(window);
}

Result<std::optional<Monitor>> GtkDesktop::primary_monitor() { return cache_.primary_monitor(); }

Result<std::vector<Monitor>> GtkDesktop::available_monitors() { return cache_.monitors(); }

// The raw reading can be out of date after the pointer has left a window, so the cache corrects it
// by the last leave; a failed reading is passed on unchanged.
Result<CursorPosition> GtkDesktop::cursor_position() {
  auto reading = pointer_->read();
  if (!reading) return reading;
  return cache_.corrected_cursor(*reading);
}

Result<std::string> GtkDesktop::page_url(WindowId window) {
  return cached_field(window, &WindowGeometry::url);
}

Status GtkDesktop::evaluate_script(WindowId window, std::string_view script) {
  return on_window(window, [&](WebWindow& found) { found.evaluate(script); });
}

Status GtkDesktop::deliver_page_event(WindowId window, const PageEventDelivery& delivery) {
  return on_window(window, [&](WebWindow& found) { found.evaluate(page_event_script(delivery)); });
}

// ---- What windows report ---------------------------------------------------------

void GtkDesktop::window_event(WindowId window, WindowEventKind kind) {
  if (sink_ != nullptr) (void)sink_->window_event(window, kind);
}

// Hands back the sink's answer. While no loop runs there is no one to ask, and the answer is
// false.
bool GtkDesktop::close_requested(WindowId window) {
  return sink_ != nullptr && sink_->window_event(window, WindowEventKind::close_requested);
}

// The cache entry goes at once, so queries fail from here on, while the object lives until the
// idle callback. A second call for the same window finds nothing in windows_ and returns, so the
// destruction is reported once.
void GtkDesktop::window_destroyed(WindowId window) {
  cache_.forget_window(window);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  // The window is inside its own signal now: released, and reported, after.
  destroyed_.push_back(std::move(it->second));
  windows_.erase(it);
  destroyed_ids_.push_back(window);
  // One idle source serves all windows destroyed before it runs.
  if (release_source_ == 0) release_source_ = g_idle_add(on_release, this);
}

void GtkDesktop::page_navigated(WindowId window, std::string_view url) {
  if (sink_ != nullptr) sink_->page_navigated(window, url);
}

gboolean GtkDesktop::on_release(gpointer self) {
  auto* desktop = static_cast<GtkDesktop*>(self);
  // Cleared before the release, so that a window destroyed meanwhile queues a new source, and the
  // destructor does not remove an id that has ended.
  desktop->release_source_ = 0;
  desktop->release_destroyed();
  return G_SOURCE_REMOVE;
}

void GtkDesktop::release_destroyed() {
  // The ids are taken out first, because the sink may destroy further windows while it handles an
  // event, which would change the list under the loop.
  const auto released = std::exchange(destroyed_ids_, {});
  destroyed_.clear();
  for (const WindowId id : released) {
    // The receiver goes after its window object, which was released above, and before the sink
    // hears of the destruction.
    receivers_.erase(id);
    window_event(id, WindowEventKind::destroyed);
  }
}

// Throws std::out_of_range for an id without a receiver. The reference holds until
// release_destroyed or a failed create_window erases it.
const BridgeReceiver& GtkDesktop::bridge_receiver(WindowId window) { return *receivers_.at(window); }

// Three checks come before the sink sees the command: the message could be read, its key matches,
// and the loop is running. Each refusal answers the page with an error envelope, so its call does
// not stay open.
void GtkDesktop::page_message(WindowId window, Result<BridgeMessage> message, BridgeReply reply) {
  const auto refuse = [&reply](std::string text) {
    reply(reply_envelope(std::unexpected(Json(std::move(text)))));
  };
  if (!message) {
    refuse(message.error().message);
    return;
  }
  if (!invoke_key_matches(message->key, invoke_key_)) {
    refuse(fmt::format("Command {} refused: the invoke key is not this run's", message->command));
    return;
  }
  if (sink_ == nullptr) {
    refuse(fmt::format("Command {} refused: the application is not running", message->command));
    return;
  }
  // The reply moves into the callback, which can answer later. The refuse helper refers to the
  // moved-from reply and must not be used after this point.
  sink_->page_command(window, message->command, std::move(message->payload),
                      [reply = std::move(reply)](CommandReply answer) mutable {
                        reply(reply_envelope(answer));
                      });
}

// ---- Monitors and theme ------------------------------------------------------------

void GtkDesktop::refresh_monitors() {
  // Rebuilds everything instead of patching it. The old handlers are disconnected first, or each
  // refresh would add another handler to the monitors that remain.
  GdkDisplay* display = gdk_display_get_default();
  for (GdkMonitor* monitor : watched_monitors_) {
    g_signal_handlers_disconnect_by_data(monitor, this);
    g_object_unref(monitor);
  }
  watched_monitors_.clear();
  std::vector<Monitor> monitors;
  std::optional<std::size_t> primary;
  GdkMonitor* primary_monitor = gdk_display_get_primary_monitor(display);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    // The index counts the records kept, not GDK's numbers: if monitor 0 is null and monitor 1 is
    // primary, the index is 0.
    if (monitor == primary_monitor) primary = monitors.size();
    monitors.push_back(monitor_record(monitor));
    // The reference keeps the monitor alive after it is unplugged, until its handler has been
    // disconnected.
    watched_monitors_.push_back(GDK_MONITOR(g_object_ref(monitor)));
    g_signal_connect(monitor, "notify", G_CALLBACK(on_monitor_changed), this);
  }
  cache_.set_monitors(std::move(monitors), primary);
}

void GtkDesktop::on_monitors_changed(GdkDisplay*, GdkMonitor*, gpointer self) {
  static_cast<GtkDesktop*>(self)->refresh_monitors();
}

void GtkDesktop::on_monitor_changed(GObject*, GParamSpec*, gpointer self) {
  static_cast<GtkDesktop*>(self)->refresh_monitors();
}

void GtkDesktop::on_theme_changed(GObject*, GParamSpec*, gpointer self) {
  auto* desktop = static_cast<GtkDesktop*>(self);
  // The ids are copied first, because a sink that opens or closes a window in response would
  // invalidate an iterator over windows_.
  std::vector<WindowId> ids;
  for (const auto& [id, window] : desktop->windows_) ids.push_back(id);
  for (const WindowId id : ids) desktop->window_event(id, WindowEventKind::theme_changed);
}

// ---- Menus, tray, system ------------------------------------------------------------

// Menus are models until they are shown: GTK makes the native menu then.
Status GtkDesktop::create_menu_item(const MenuItemOptions&) { return {}; }

Status GtkDesktop::create_menu_separator() { return {}; }

Status GtkDesktop::create_menu(const MenuLayout&) { return {}; }

Status GtkDesktop::popup_context_menu(WindowId window, const MenuLayout& menu,
                                      const std::optional<Position>& at) {
  auto found = find(window);
  if (!found) return std::unexpected(found.error());
  GdkWindow* over = gtk_widget_get_window((*found)->widget());
  // Without a given position the menu opens at the pointer, which may have no position to give;
  // that counts as a failure below.
  const auto point = at ? std::optional<GdkPoint>((*found)->content_point(*at)) : (*found)->pointer_position();
  if (over == nullptr || !point) return fail("the window is not on the screen");
  GtkWidget* shown = build_gtk_menu(menu, menu_activation());
  if (!popup_menu_at(shown, over, point->x, point->y)) return fail("the menu could not be shown");
  return {};
}

// The choice is only stored here and reported from an idle callback, so the sink runs after the
// menu's own callback has returned.
void GtkDesktop::menu_chosen(const MenuChoice& choice) {
  menu_choices_.push_back(choice);
  if (menu_choice_source_ == 0) menu_choice_source_ = g_idle_add(on_menu_choices, this);
}

// The callback holds a bare pointer to the desktop, so menus and trays that keep it must not
// outlive it.
MenuActivation GtkDesktop::menu_activation() {
  return [this](const MenuChoice& choice) { menu_chosen(choice); };
}

gboolean GtkDesktop::on_menu_choices(gpointer self) {
  auto* desktop = static_cast<GtkDesktop*>(self);
  desktop->menu_choice_source_ = 0;
  // The list is swapped out, so a choice made while these are handled goes into a new list with
  // its own idle callback.
  for (const auto& choice : std::exchange(desktop->menu_choices_, {})) {
    // Handling a choice can take time in which the sink goes away; the remaining choices are then
    // dropped.
    if (desktop->sink_ == nullptr) break;
    // A page's item goes to the page that made it, never to the program's
    // own handlers.
    if (choice.page_item != 0) {
      desktop->sink_->page_menu_event(choice.page_item);
    } else {
      desktop->sink_->menu_event(choice.id);
    }
  }
  return G_SOURCE_REMOVE;
}

Status GtkDesktop::build_tray(const TrayOptions& tray) {
  if (trays_.contains(tray.id)) return fail(fmt::format("a tray icon \"{}\" exists", tray.id));
  auto made = Tray::create(tray, next_tray_slot_,
                           TrayCallbacks{
                               .event = [this](const TrayEvent& event) {
                                 if (sink_ != nullptr) sink_->tray_event(event);
                               },
                               .menu = menu_activation(),
                           });
  if (!made) return std::unexpected(made.error());
  // Advanced only on success and never lowered, so a removed tray's slot is not given out again.
  ++next_tray_slot_;
  trays_[tray.id] = std::move(*made);
  return {};
}

Result<Tray*> GtkDesktop::find_tray(std::string_view id) {
  const auto it = trays_.find(id);
  if (it == trays_.end()) return fail(fmt::format("there is no tray icon \"{}\"", id));
  return it->second.get();
}

Status GtkDesktop::update_tray(const TrayOptions& tray) {
  auto found = find_tray(tray.id);
  if (!found) return std::unexpected(found.error());
  (*found)->update(tray);
  return {};
}

Status GtkDesktop::remove_tray(std::string_view id) {
  const auto it = trays_.find(id);
  if (it == trays_.end()) return fail(fmt::format("there is no tray icon \"{}\"", id));
  // Erasing the entry destroys the tray, and its id can then be used by build_tray again.
  trays_.erase(it);
  return {};
}

Status GtkDesktop::show_tray_menu(std::string_view id) {
  auto found = find_tray(id);
  if (!found) return std::unexpected(found.error());
  return (*found)->show_menu();
}

// ---- The window and webview operation groups of pages ------------------------------

Result<WindowProperties> GtkDesktop::window_properties(WindowId window) {
  auto found = find(window);
  if (!found) return std::unexpected(found.error());
  auto properties = (*found)->properties();
  // The theme belongs to the whole desktop, so it is filled in here and not by the window.
  properties.theme = desktop_theme();
  return properties;
}

Status GtkDesktop::maximize_window(WindowId window) {
  return on_window(window, [](WebWindow& found) { found.maximize(); });
}

Status GtkDesktop::unmaximize_window(WindowId window) {
  return on_window(window, [](WebWindow& found) { found.unmaximize(); });
}

Result<WebviewBounds> GtkDesktop::webview_bounds(WindowId window) {
  auto found = find(window);
  if (!found) return std::unexpected(found.error());
  return (*found)->webview_bounds();
}

Status GtkDesktop::toggle_developer_tools(WindowId window) {
  return on_window(window, [](WebWindow& found) { found.toggle_developer_tools(); });
}

Status GtkDesktop::deliver_channel_message(WindowId window, const ChannelDelivery& delivery) {
  return on_window(window, [&](WebWindow& found) { found.evaluate(channel_message_script(delivery)); });
}

Status GtkDesktop::set_window_menu(WindowId window, const std::optional<MenuLayout>& menu) {
  // An empty optional is passed on as it is. Choices from a menu bar take the same queued path as
  // those from context menus and trays.
  return on_window(window, [&](WebWindow& found) { found.set_menu_bar(menu, menu_activation()); });
}

Status GtkDesktop::run_editing_command(WindowId window, EditingCommand command) {
  return on_window(window, [&](WebWindow& found) { found.run_editing_command(command); });
}

Status GtkDesktop::open_in_browser(std::string_view url) { return open_with_xdg_open(url); }

Status GtkDesktop::register_url_scheme(const UrlSchemeRegistration& registration) {
  return deep_link::register_desktop_url_scheme(registration);
}

}  // namespace trellis::gtk

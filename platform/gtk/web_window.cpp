/*
 * Wraps a GTK window around a WebKit view, turns its signals into calls on the host, and keeps the
 * host's geometry cache current. create runs build, which prepares the window and the view,
 * connects the signals and only then loads the page. Changes of size, place, scale, visibility and
 * address end in measure, which writes the window's state into the cache and, if asked, reports
 * what differs. document_url_ follows the running document rather than the load in progress. Once
 * on_destroy has set destroyed_, the widget pointers are no longer valid.
 */
#include "platform/gtk/web_window.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/developer_tools.hpp"
#include "platform/gtk/page_bridge.hpp"
#include "platform/gtk/pixbuf.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/lib/saturate.hpp"

namespace trellis::gtk {

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and clamps what an int cannot
// hold. The tests are negated so that NaN, which fails every comparison, leaves at the first one
// with the lowest int instead of reaching the cast.
int to_gdk(double value) {
  const double rounded = std::round(value);
  if (!(rounded > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(rounded < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

// The product is formed in double, where two ints cannot overflow, and is then clamped to 32 bits.
// The point (100, 50) at scale 2 becomes (200, 100).
PhysicalPosition physical_position(int x, int y, int scale) {
  return {saturate_to_int32(static_cast<double>(x) * scale),
          saturate_to_int32(static_cast<double>(y) * scale)};
}

// Negative lengths count as 0, since the cast to unsigned would turn them into huge sizes: -1 by
// 600 at scale 2 gives 0 by 1200.
PhysicalSize physical_size(int width, int height, int scale) {
  return {static_cast<std::uint32_t>(std::max(0, width) * std::max(1, scale)),
          static_cast<std::uint32_t>(std::max(0, height) * std::max(1, scale))};
}

// A place in GDK units, which are logical pixels at GTK's whole scale factors.
GdkPoint gdk_point(Position position, int scale) {
  if (const auto* logical = std::get_if<LogicalPosition>(&position)) {
    return {to_gdk(logical->x), to_gdk(logical->y)};
  }
  const auto physical = std::get<PhysicalPosition>(position);
  // Dividing in double keeps the half pixel for the rounding: 301 at scale 2 is 150.5 and becomes
  // 151. The scale must not be 0; the callers pass at least 1.
  return {to_gdk(static_cast<double>(physical.x) / scale), to_gdk(static_cast<double>(physical.y) / scale)};
}

const char* editing_command(EditingCommand command) {
  switch (command) {
    case EditingCommand::cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case EditingCommand::copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case EditingCommand::paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case EditingCommand::select_all:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case EditingCommand::undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case EditingCommand::redo:
      return WEBKIT_EDITING_COMMAND_REDO;
  }
  // Reached only by a value that none of the cases names.
  return WEBKIT_EDITING_COMMAND_COPY;
}

WebWindow* self_of(gpointer data) { return static_cast<WebWindow*>(data); }

std::string view_uri(WebKitWebView* view) {
  // WebKit returns null while the view has no address, and a std::string must not be built from
  // null.
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

}  // namespace

Result<std::unique_ptr<WebWindow>> WebWindow::create(WindowId id, const WindowOptions& options,
                                                     WebKitWebContext* context, WindowHost& host) {
  std::unique_ptr<WebWindow> window(new WebWindow(id, host));
  window->build(options, context);
  if (window->window_ == nullptr || window->view_ == nullptr) {
    return fail("GTK could not create the window");
  }
  return window;
}

// The order matters in several places: scripts, bridge and page set-up have to be in place before
// the load, and the signals have to be connected before it, so that on_load_changed sees the first
// document being committed.
void WebWindow::build(const WindowOptions& options, WebKitWebContext* context) {
  resizable_ = options.resizable;
  always_on_top_ = options.always_on_top;
  transparent_ = options.transparent;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, options.title.c_str());
  if (options.icon) {
    if (const auto icon = pixbuf_of(*options.icon)) gtk_window_set_icon(window, icon.get());
  }
  if (transparent_) {
    // The visual is chosen before the window is realized, and the page's
    // background cleared before it first loads: without a compositor the
    // window shows black where the page paints nothing.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, rgba);
    }
    // GTK then leaves the window's background unpainted, and on_draw clears it.
    gtk_widget_set_app_paintable(window_, TRUE);
    g_signal_connect(window_, "draw", G_CALLBACK(on_draw), this);
  }
  gtk_window_set_decorated(window, options.decorations ? TRUE : FALSE);
  // A window the user may not resize is held at its size by the size hints
  // rather than by GTK's own flag, which sizes the window to its content's
  // natural size: the web view would then keep the window at its largest.
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_keep_above(window, options.always_on_top ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, options.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(window, options.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_accept_focus(window, options.focusable ? TRUE : FALSE);
  // Both options are needed here: a window that takes no focus must not ask for it when it is
  // mapped either.
  gtk_window_set_focus_on_map(window, options.focusable && options.focus_on_create ? TRUE : FALSE);
  if (options.visible_on_all_workspaces) gtk_window_stick(window);
  if (options.position) gtk_window_move(window, to_gdk(options.position->x), to_gdk(options.position->y));

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // The key reaches the top frame alone: subframes never see it.
  auto add_script = [manager](const std::string& source) {
    // Injected at document start, so the script runs before any of the page's own. The two null
    // lists set no limit on the addresses it runs for.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The manager keeps a reference of its own.
    webkit_user_script_unref(script);
  };
  for (const auto& script : options.page.scripts) add_script(script);
  register_bridge_handler(manager, &host_.bridge_receiver(id_));
  // The context and the content manager can be given to a web view only while it is constructed,
  // hence the properties here instead of setters later.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  // Only a build with developer tools lets pages open the inspector.
  if (developer_tools_enabled()) webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), TRUE);
  // Has to come before the load below: serve_local_page answers a view without a set-up with an
  // error, so a first page on one of the toolkit's schemes would fail.
  attach_page_setup(view_, options.page);
  auto* view = GTK_WIDGET(view_);
  if (transparent_) {
    const GdkRGBA clear{0, 0, 0, 0};
    // Alpha 0 lets the window, which on_draw clears, show through wherever the page has no
    // background.
    webkit_web_view_set_background_color(view_, &clear);
  }
  // GTK wants sizes of at least 1, while to_gdk may return 0 or less for small, negative or NaN
  // input.
  const int width = std::max(1, to_gdk(options.inner_size.width));
  const int height = std::max(1, to_gdk(options.inner_size.height));
  if (!resizable_) hold_size(width, height);
  gtk_window_set_default_size(window, width, height);
  // A box draws nothing of its own: without a menu bar the window looks as
  // the web view alone would.
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(box_), view, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);

  // GDK delivers only the events a widget's mask selects, and on_crossing needs both kinds from
  // the window itself.
  gtk_widget_add_events(window_, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(on_scale), this);
  g_signal_connect(window_, "show", G_CALLBACK(on_visibility), this);
  g_signal_connect(window_, "hide", G_CALLBACK(on_visibility), this);
  g_signal_connect(window_, "enter-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(window_, "leave-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(view, "enter-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(view, "leave-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "notify::uri", G_CALLBACK(on_uri), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);

  gtk_widget_show(view);
  gtk_widget_show(box_);
  webkit_web_view_load_uri(view_, options.url.c_str());
  if (options.visible) {
    gtk_widget_show(window_);
  } else {
    // Realizing creates the GdkWindow without showing it, so that measure can read the frame and
    // origin of a hidden window too.
    gtk_widget_realize(window_);
  }
  // Makes sure the cache has an entry for this window before create returns. Nothing is reported,
  // since the window is new rather than changed.
  measure(false);
}

WebWindow::~WebWindow() {
  if (!destroyed_ && window_ != nullptr) {
    // Disconnected before the destruction, or on_destroy would call the host from inside this
    // destructor. A window that GTK has already destroyed is skipped, as its pointers are stale.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(window_);
  }
  // These references belong to this object and not to the window, so they are released even when
  // the window was destroyed earlier.
  if (menu_bar_ != nullptr) g_object_unref(menu_bar_);
  if (accelerators_ != nullptr) g_object_unref(accelerators_);
}

// Reads the window's present state into the cache. With report set, it also tells the host what
// differs from the entry before; a window without an earlier entry reports nothing. A change
// stored by a silent call is no longer a difference for the next reporting one.
void WebWindow::measure(bool report) {
  if (destroyed_) return;
  auto& cache = host_.geometry();
  const auto previous = cache.window(id_);
  // Starts from the old entry, so that fields not set below keep their values.
  WindowGeometry now = previous.value_or(WindowGeometry{});
  const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
  now.scale_factor = scale;
  now.visible = gtk_widget_get_visible(window_) != FALSE;
  // A realized window tells its frame and its content apart. Without a GdkWindow only GTK's own
  // figures exist, and outer and inner are set alike.
  if (GdkWindow* gdk = gtk_widget_get_window(window_)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    now.outer_position = physical_position(frame.x, frame.y, scale);
    now.outer_size = physical_size(frame.width, frame.height, scale);
    now.inner_position = physical_position(x, y, scale);
    now.inner_size = physical_size(gdk_window_get_width(gdk), gdk_window_get_height(gdk), scale);
  } else {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    now.outer_position = now.inner_position = physical_position(x, y, scale);
    now.outer_size = now.inner_size = physical_size(width, height, scale);
  }
  now.url = document_url_;
  // Stored before the events go out, so that a host that reads the cache while handling one finds
  // the new values.
  cache.put_window(id_, now);
  if (!report || !previous) return;
  // The checks are independent, and one call may report several events. A content area of 800 by
  // 600 units that goes from scale 1 to 2 grows from 800 by 600 to 1600 by 1200 pixels, so it
  // gives both resized and scale_factor_changed. A change of the inner position alone is stored
  // but not reported.
  if (now.outer_position != previous->outer_position) {
    host_.window_event(id_, WindowEventKind::moved);
  }
  if (now.outer_size != previous->outer_size || now.inner_size != previous->inner_size) {
    host_.window_event(id_, WindowEventKind::resized);
  }
  if (now.scale_factor != previous->scale_factor) {
    host_.window_event(id_, WindowEventKind::scale_factor_changed);
  }
}

void WebWindow::show() { gtk_widget_show(window_); }

void WebWindow::hide() { gtk_widget_hide(window_); }

void WebWindow::destroy() {
  // The destroy signal runs on_destroy during this call, which sets the flag, so a second call
  // does nothing.
  if (!destroyed_) gtk_widget_destroy(window_);
}

void WebWindow::move(Position position) {
  const GdkPoint at = gdk_point(position, std::max(1, gtk_widget_get_scale_factor(window_)));
  gtk_window_move(GTK_WINDOW(window_), at.x, at.y);
}

void WebWindow::resize(LogicalSize size) {
  const int width = std::max(1, to_gdk(size.width));
  const int height = std::max(1, to_gdk(size.height));
  // The held size has to change first. With 400 by 300 still as both minimum and maximum, a
  // request for 500 by 400 would be held back to the old size.
  if (!resizable_) hold_size(width, height);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
}

// Equal minimum and maximum leave the window just one size. The mask names the fields that GTK is
// to read; the rest of the zeroed structure is ignored.
void WebWindow::hold_size(int width, int height) {
  GdkGeometry hints{};
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void WebWindow::set_focusable(bool focusable) {
  gtk_window_set_accept_focus(GTK_WINDOW(window_), focusable ? TRUE : FALSE);
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), focusable ? TRUE : FALSE);
}

void WebWindow::focus() {
  auto* window = GTK_WINDOW(window_);
  // Presenting a hidden window would show it, so only a visible one that accepts focus is raised.
  if (gtk_widget_get_visible(window_) && gtk_window_get_accept_focus(window)) {
    gtk_window_present_with_time(window, GDK_CURRENT_TIME);
  }
}

// Hands the window manager the last press that on_button_press stored, since a move needs that
// press's button, root position and time. The stored press outlives its release, which is why the
// button's present state is asked for as well.
Status WebWindow::start_dragging() {
  if (!last_press_) return fail("no mouse button was pressed on the window");
  // A move begun after the button came up would follow the pointer until
  // the next click.
  GdkWindow* gdk = gtk_widget_get_window(window_);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  GdkModifierType state = GdkModifierType(0);
  if (gdk != nullptr && pointer != nullptr) {
    gdk_window_get_device_position(gdk, pointer, nullptr, nullptr, &state);
  }
  const guint button = last_press_->button;
  // GDK's button masks are consecutive bits: button 1 is bit 8 and button 3 is that bit moved up
  // by 2, which is bit 10. There are masks for buttons 1 to 5 only; any other gives 0, which
  // matches no state and so fails below, as does a pointer that could not be asked.
  const guint held = button >= 1 && button <= 5 ? static_cast<guint>(GDK_BUTTON1_MASK) << (button - 1) : 0;
  if ((static_cast<guint>(state) & held) == 0) {
    return fail("the mouse button is no longer held on the window");
  }
  gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(last_press_->button),
                             last_press_->x_root, last_press_->y_root, last_press_->time);
  return {};
}

void WebWindow::evaluate(std::string_view script) {
  // The length is passed because a string_view need not end in a zero byte. No callback is given,
  // so the script's result and its errors are dropped.
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::optional<GdkPoint> WebWindow::pointer_position() const {
  GdkWindow* gdk = gtk_widget_get_window(window_);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (gdk == nullptr || pointer == nullptr) return std::nullopt;
  GdkPoint at{0, 0};
  // Relative to the window's own origin and in GDK units, so the values are negative when the
  // pointer is left of or above it.
  gdk_window_get_device_position(gdk, pointer, &at.x, &at.y, nullptr);
  return at;
}

GdkPoint WebWindow::content_point(Position position) const {
  return gdk_point(position, std::max(1, gtk_widget_get_scale_factor(window_)));
}

WindowProperties WebWindow::properties() const {
  auto* window = GTK_WINDOW(window_);
  WindowProperties properties;
  const char* title = gtk_window_get_title(window);
  properties.title = title != nullptr ? title : "";
  GdkWindow* gdk = gtk_widget_get_window(window_);
  // Without a GdkWindow no flag is set, so fullscreen, minimized and maximized all read as false.
  const unsigned state = gdk != nullptr ? static_cast<unsigned>(gdk_window_get_state(gdk)) : 0U;
  const auto has = [state](GdkWindowState flag) { return (state & static_cast<unsigned>(flag)) != 0; };
  properties.fullscreen = has(GDK_WINDOW_STATE_FULLSCREEN);
  properties.minimized = has(GDK_WINDOW_STATE_ICONIFIED);
  properties.maximized = has(GDK_WINDOW_STATE_MAXIMIZED);
  properties.focused = gtk_window_is_active(window) != FALSE;
  properties.decorated = gtk_window_get_decorated(window) != FALSE;
  // The size hints hold a window that is not resizable, which the window
  // manager then neither resizes nor maximizes.
  properties.resizable = resizable_;
  properties.maximizable = resizable_;
  properties.minimizable = true;
  properties.closable = gtk_window_get_deletable(window) != FALSE;
  properties.enabled = gtk_widget_is_sensitive(window_) != FALSE;
  // The window manager tells the state of a shown window; a hidden one keeps
  // what was asked.
  properties.always_on_top = gtk_widget_get_mapped(window_) ? has(GDK_WINDOW_STATE_ABOVE) : always_on_top_;
  return properties;
}

void WebWindow::maximize() { gtk_window_maximize(GTK_WINDOW(window_)); }

void WebWindow::unmaximize() { gtk_window_unmaximize(GTK_WINDOW(window_)); }

WebviewBounds WebWindow::webview_bounds() const {
  const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
  auto* view = GTK_WIDGET(view_);
  GtkAllocation allocation{};
  // A widget that was never laid out has an allocation of 1 by 1, which the test below takes as
  // having no layout.
  gtk_widget_get_allocation(view, &allocation);
  int x = 0;
  int y = 0;
  if (allocation.width <= 1 || allocation.height <= 1 ||
      gtk_widget_translate_coordinates(view, window_, 0, 0, &x, &y) == FALSE) {
    // Not laid out yet: the view takes the whole window then.
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    return WebviewBounds{{0, 0}, physical_size(width, height, scale)};
  }
  // Measured from the window widget's corner and scaled: a view that starts 30 units down at scale
  // 2 is at (0, 60).
  return WebviewBounds{physical_position(x, y, scale), physical_size(allocation.width, allocation.height, scale)};
}

// Replaces the whole bar, since a new layout comes with accelerators of its own. Without a menu
// the old bar is removed and both pointers stay null, which the destructor and the next call rely
// on.
void WebWindow::set_menu_bar(const std::optional<MenuLayout>& menu, MenuActivation on_activate) {
  auto* window = GTK_WINDOW(window_);
  if (menu_bar_ != nullptr) {
    // Destroying takes the bar out of the box; the reference held here keeps the object valid
    // until the next line gives it up. The accelerator group likewise leaves the window before it
    // is released, so that old shortcuts stop working.
    gtk_widget_destroy(menu_bar_);
    g_object_unref(std::exchange(menu_bar_, nullptr));
    gtk_window_remove_accel_group(window, accelerators_);
    g_object_unref(std::exchange(accelerators_, nullptr));
  }
  if (!menu) return;
  accelerators_ = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accelerators_);
  menu_bar_ = build_gtk_menu_bar(*menu, accelerators_, std::move(on_activate));
  // The bar goes to the start of the box and keeps its natural height, while the view, packed at
  // the end, expands into the rest.
  gtk_box_pack_start(GTK_BOX(box_), menu_bar_, FALSE, FALSE, 0);
  gtk_widget_show(menu_bar_);
}

void WebWindow::toggle_developer_tools() {
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  // The inspector has a page of its own only while it is open.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
}

void WebWindow::run_editing_command(EditingCommand command) {
  webkit_web_view_execute_editing_command(view_, editing_command(command));
}

// ---- Signals ----------------------------------------------------------------

gboolean WebWindow::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
  self_of(self)->measure(true);
  // FALSE lets GTK go on with its own handling, which a configure event needs.
  return FALSE;
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = self_of(self);
  // The host answers true to keep the window open. After destroy() nothing here touches the window
  // again, as the host has by then been told that it is gone.
  if (!window->host_.close_requested(window->id_)) window->destroy();
  // Destroyed above or kept: GTK's own destruction never runs.
  return TRUE;
}

void WebWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = self_of(self);
  // Set before the host is told, so that a call back into measure or destroy leaves the dying
  // widgets alone.
  window->destroyed_ = true;
  window->host_.window_destroyed(window->id_);
}

gboolean WebWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  self_of(self)->host_.window_event(self_of(self)->id_, WindowEventKind::focused);
  return FALSE;
}

gboolean WebWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  self_of(self)->host_.window_event(self_of(self)->id_, WindowEventKind::unfocused);
  return FALSE;
}

void WebWindow::on_scale(GObject*, GParamSpec*, gpointer self) { self_of(self)->measure(true); }

// Showing and hiding refresh the cached entry silently.
void WebWindow::on_visibility(GtkWidget*, gpointer self) { self_of(self)->measure(false); }

// Connected to both the window and the view, so that the pointer is noticed over either. Each
// entry counts, while a leave is filtered below.
gboolean WebWindow::on_crossing(GtkWidget* widget, GdkEventCrossing* event, gpointer self) {
  auto* window = self_of(self);
  auto& cache = window->host_.geometry();
  if (event->type == GDK_ENTER_NOTIFY) {
    cache.pointer_entered(window->id_);
  } else if (event->detail != GDK_NOTIFY_INFERIOR && event->mode != GDK_CROSSING_GRAB &&
             event->mode != GDK_CROSSING_GTK_GRAB) {
    // The pointer went beyond the window, not into a part of it, and not
    // merely under a grab (a menu's) while it stays where it is.
    const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
    // The event's root position is in GDK units and the cache gets it in pixels: 400.5 at scale 2
    // is passed as 801.
    cache.pointer_left(window->id_, CursorPosition{event->x_root * scale, event->y_root * scale});
  }
  return FALSE;
}

gboolean WebWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  // GDK sends further events of other types for double and triple clicks; only plain presses are
  // kept for start_dragging. Returning FALSE leaves the press to the page.
  if (event->type == GDK_BUTTON_PRESS) {
    self_of(self)->last_press_ = Press{event->button, event->time, static_cast<gint>(event->x_root),
                                       static_cast<gint>(event->y_root)};
  }
  return FALSE;
}

void WebWindow::on_uri(GObject*, GParamSpec*, gpointer self) {
  // The view's address changes as soon as a load begins, while the old
  // document still runs and may still send commands: only a change that
  // keeps its scheme and host (the document's own history entries) is taken
  // now, any other once the new document is committed.
  auto* window = self_of(self);
  const std::string uri = view_uri(window->view_);
  if (!same_scheme_and_host(uri, window->document_url_)) return;
  // Assigned before measure, which copies it into the cache. A step from one path to another on
  // the same host is taken here; a change of host waits for on_load_changed.
  window->document_url_ = uri;
  window->measure(false);
}

void WebWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  // The earlier stages, started and redirected, still belong to the old document.
  if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) return;
  // Committed: the page shows the new document. Finished: its address as
  // the document's history left it, or the old one again after a load that
  // never committed.
  auto* window = self_of(self);
  window->document_url_ = view_uri(view);
  // Comes before page_navigated, so that the host finds the new address in the cache when it is
  // told.
  window->measure(false);
  // The old document and whatever it set up are gone.
  if (event == WEBKIT_LOAD_COMMITTED) window->host_.page_navigated(window->id_, window->document_url_);
}

// Runs before GTK draws the window's children, and returns FALSE so that they are still drawn on
// top.
gboolean WebWindow::on_draw(GtkWidget*, cairo_t* cr, gpointer) {
  // Where the page paints nothing, the window is clear.
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  // The source operator replaces the pixels, alpha included. Under cairo's default operator a
  // fully transparent paint would change nothing. The save and restore around it keep this
  // operator from the drawing that follows.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

}  // namespace trellis::gtk

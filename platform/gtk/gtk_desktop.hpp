#pragma once
// The real Linux desktop: GTK 3 windows holding WebKitGTK web views, GDK's
// monitors, the pointer read through an X connection of its own, GTK menus
// and a StatusNotifierItem tray. Every change runs on the event-loop thread;
// the queries are answered from the geometry cache on any thread.

#include <glib.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/desktop.hpp"
#include "platform/gtk/geometry_cache.hpp"
#include "platform/gtk/gobject.hpp"
#include "platform/gtk/menus.hpp"
#include "platform/gtk/pointer.hpp"
#include "platform/gtk/script_messages.hpp"
#include "platform/gtk/web_window.hpp"

namespace trellis::gtk {

class Tray;

class GtkDesktop final : public Desktop, private WindowHost {
 public:
  // GTK must be initialised on the calling thread, which becomes the
  // event-loop thread.
  GtkDesktop();
  ~GtkDesktop() override;
  GtkDesktop(const GtkDesktop&) = delete;
  GtkDesktop& operator=(const GtkDesktop&) = delete;

  void attach_application(const ApplicationContext& context, std::string_view invoke_key) override;
  [[nodiscard]] bool answers_queries_on_any_thread() const override { return true; }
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
  Status start_dragging(WindowId window) override;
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
  Result<WindowProperties> window_properties(WindowId window) override;
  Status maximize_window(WindowId window) override;
  Status unmaximize_window(WindowId window) override;
  Result<WebviewBounds> webview_bounds(WindowId window) override;
  Status toggle_developer_tools(WindowId window) override;
  Status deliver_channel_message(WindowId window, const ChannelDelivery& delivery) override;
  Status set_window_menu(WindowId window, const std::optional<MenuLayout>& menu) override;
  Status update_tray(const TrayOptions& tray) override;
  Status remove_tray(std::string_view id) override;
  Status show_tray_menu(std::string_view id) override;
  Status run_editing_command(WindowId window, EditingCommand command) override;
  Status open_in_browser(std::string_view url) override;
  Status register_url_scheme(const UrlSchemeRegistration& registration) override;

 private:
  // WindowHost
  GeometryCache& geometry() override { return cache_; }
  void window_event(WindowId window, WindowEventKind kind) override;
  bool close_requested(WindowId window) override;
  void window_destroyed(WindowId window) override;
  void page_navigated(WindowId window, std::string_view url) override;
  const BridgeReceiver& bridge_receiver(WindowId window) override;

  [[nodiscard]] Result<WebWindow*> find(WindowId window);
  [[nodiscard]] Result<WindowGeometry> cached(WindowId window) const;
  // Runs `op` on the window, or fails when there is none.
  template <class Op>
  [[nodiscard]] Status on_window(WindowId window, Op op);
  // One field of the window's cached geometry.
  template <class T>
  [[nodiscard]] Result<T> cached_field(WindowId window, T WindowGeometry::*field) const;
  [[nodiscard]] Result<Tray*> find_tray(std::string_view id);
  void page_message(WindowId window, Result<BridgeMessage> message, BridgeReply reply);
  // What the user chose in a menu, reported once GTK is done with the menu:
  // what the choice leads to may replace that very menu.
  void menu_chosen(const MenuChoice& choice);
  [[nodiscard]] MenuActivation menu_activation();
  void refresh_monitors();
  void release_destroyed();

  static gboolean on_wake(gpointer self);
  static void on_monitors_changed(GdkDisplay*, GdkMonitor*, gpointer self);
  static void on_monitor_changed(GObject*, GParamSpec*, gpointer self);
  static void on_theme_changed(GObject*, GParamSpec*, gpointer self);
  static gboolean on_release(gpointer self);
  static gboolean on_menu_choices(gpointer self);

  DesktopSink* sink_ = nullptr;
  bool stop_requested_ = false;
  GSource* wake_source_ = nullptr;
  std::atomic<bool> wake_pending_{false};

  // From the application, once attached.
  std::string identifier_;
  std::string invoke_key_;
  Ref<WebKitWebContext> web_context_;

  WindowId next_id_ = 1;
  std::map<WindowId, std::unique_ptr<WebWindow>> windows_;
  std::map<WindowId, std::unique_ptr<BridgeReceiver>> receivers_;
  // Windows GTK has destroyed, released once their signals have returned.
  std::vector<std::unique_ptr<WebWindow>> destroyed_;
  std::vector<WindowId> destroyed_ids_;
  guint release_source_ = 0;

  std::map<std::string, std::unique_ptr<Tray>, std::less<>> trays_;
  unsigned next_tray_slot_ = 0;
  std::vector<MenuChoice> menu_choices_;
  guint menu_choice_source_ = 0;
  GeometryCache cache_;
  std::unique_ptr<PointerReader> pointer_;
  std::vector<GdkMonitor*> watched_monitors_;
};

}  // namespace trellis::gtk

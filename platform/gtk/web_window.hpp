#pragma once
// One toolkit window: a GTK window holding one WebKit web view, below the menu
// bar a page may give it, made with the window options, measured into the
// geometry cache on every change GTK reports, and reporting its events to its
// host.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/desktop.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/menu_model.hpp"
#include "platform/core/window_options.hpp"
#include "platform/gtk/geometry_cache.hpp"
#include "platform/gtk/menus.hpp"
#include "platform/gtk/script_messages.hpp"
#include "platform/lib/error.hpp"

namespace trellis::gtk {

// What a window tells the desktop that holds it, on the event-loop thread.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual GeometryCache& geometry() = 0;
  virtual void window_event(WindowId window, WindowEventKind kind) = 0;
  // Whether a handler kept the window open.
  virtual bool close_requested(WindowId window) = 0;
  // GTK has destroyed the window's widgets; the host releases the window.
  virtual void window_destroyed(WindowId window) = 0;
  // The page began to show a new document at `url`.
  virtual void page_navigated(WindowId window, std::string_view url) = 0;
  virtual const BridgeReceiver& bridge_receiver(WindowId window) = 0;
};

class WebWindow {
 public:
  [[nodiscard]] static Result<std::unique_ptr<WebWindow>> create(WindowId id,
                                                                 const WindowOptions& options,
                                                                 WebKitWebContext* context,
                                                                 WindowHost& host);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  [[nodiscard]] WindowId id() const { return id_; }
  [[nodiscard]] GtkWidget* widget() const { return window_; }

  void show();
  void hide();
  // Destroys the widgets; the host hears of it through window_destroyed.
  void destroy();
  void move(Position position);
  void resize(LogicalSize size);
  void set_focusable(bool focusable);
  void focus();
  [[nodiscard]] Status start_dragging();
  void evaluate(std::string_view script);
  // The pointer's place over the window, in GDK units, for a menu.
  [[nodiscard]] std::optional<GdkPoint> pointer_position() const;
  // A place in the window's content, in GDK units.
  [[nodiscard]] GdkPoint content_point(Position position) const;

  // The window's title and states, as GTK and the window manager's last
  // report tell them; the theme is the desktop's.
  [[nodiscard]] WindowProperties properties() const;
  void maximize();
  void unmaximize();
  // The web view's place in the window's inner area, in physical pixels.
  [[nodiscard]] WebviewBounds webview_bounds() const;
  // Shows `menu` as the menu bar above the web view, or removes the bar.
  void set_menu_bar(const std::optional<MenuLayout>& menu, MenuActivation on_activate);
  void toggle_developer_tools();
  void run_editing_command(EditingCommand command);

 private:
  WebWindow(WindowId id, WindowHost& host) : id_(id), host_(host) {}
  void build(const WindowOptions& options, WebKitWebContext* context);
  // Keeps the window at this inner size, in GDK units.
  void hold_size(int width, int height);
  // Reads the window's geometry into the cache; tells the host what moved.
  void measure(bool report);

  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static void on_scale(GObject*, GParamSpec*, gpointer self);
  static void on_visibility(GtkWidget*, gpointer self);
  static gboolean on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static void on_uri(GObject*, GParamSpec*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);

  // The press that a drag of the frameless window starts from.
  struct Press {
    guint button = 0;
    guint32 time = 0;
    gint x_root = 0;
    gint y_root = 0;
  };

  WindowId id_;
  WindowHost& host_;
  GtkWidget* window_ = nullptr;  // Owned by GTK's list of toplevels until destroyed.
  GtkWidget* box_ = nullptr;     // The menu bar, when there is one, above the web view.
  WebKitWebView* view_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;
  GtkAccelGroup* accelerators_ = nullptr;  // The menu bar's, while it is shown.
  bool resizable_ = true;
  bool always_on_top_ = false;
  bool transparent_ = false;
  bool destroyed_ = false;
  // The address of the document the page shows, from which its commands'
  // origin is taken; empty until the first one is committed.
  std::string document_url_;
  std::optional<Press> last_press_;
};

}  // namespace trellis::gtk

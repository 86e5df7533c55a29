#include "platform/gtk/tray/status_notifier_item.hpp"

#include <unistd.h>

#include <atomic>

#include <fmt/format.h>

#include "platform/gtk/gobject.hpp"
#include "platform/gtk/tray/dbus_menu.hpp"

namespace trellis::gtk {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

StatusNotifierItem* self_of(gpointer data) { return static_cast<StatusNotifierItem*>(data); }

GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

GVariant* pixmaps_of(const std::optional<RgbaImage>& image) {
  if (!image || image->pixels.empty()) return empty_pixmaps();
  const auto argb = argb_pixmap(image->pixels);
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  GVariant* pixmap = g_variant_new("(ii@ay)", static_cast<gint32>(image->width),
                                   static_cast<gint32>(image->height), bytes);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &pixmap, 1);
}

}  // namespace

std::vector<std::uint8_t> argb_pixmap(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> argb(rgba.size() - rgba.size() % 4);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    argb[i] = rgba[i + 3];
    argb[i + 1] = rgba[i];
    argb[i + 2] = rgba[i + 1];
    argb[i + 3] = rgba[i + 2];
  }
  return argb;
}

StatusNotifierItem::StatusNotifierItem(const TrayOptions& options, ItemCallbacks callbacks)
    : options_(options), callbacks_(std::move(callbacks)) {}

Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::start(const TrayOptions& options,
                                                                      ItemCallbacks callbacks) {
  std::unique_ptr<StatusNotifierItem> item(new StatusNotifierItem(options, std::move(callbacks)));
  GErrorHolder error;
  item->connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
  if (item->connection_ == nullptr) {
    return fail("the session bus cannot be reached: " + error.message());
  }
  item->interface_info_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable{on_method, on_property, nullptr, {}};
  GErrorHolder export_error;
  item->object_ = g_dbus_connection_register_object(
      item->connection_, kItemPath,
      g_dbus_node_info_lookup_interface(item->interface_info_, kItemInterface), &vtable,
      item.get(), nullptr, export_error.out());
  if (item->object_ == 0) return fail("the tray item cannot be exported: " + export_error.message());
  if (options.menu) {
    item->menu_ = std::make_unique<DbusMenu>(kMenuPath, *options.menu, item->callbacks_.menu);
  }
  // One name per item, as the protocol asks, so a host can tell items apart.
  static std::atomic<int> counter{0};
  item->bus_name_ = fmt::format("org.kde.StatusNotifierItem-{}-{}", ::getpid(), ++counter);
  item->name_ = g_bus_own_name_on_connection(item->connection_, item->bus_name_.c_str(),
                                             G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                             nullptr, nullptr);
  item->cancellable_ = g_cancellable_new();
  item->watch_ = g_bus_watch_name_on_connection(item->connection_, kWatcherName,
                                                G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                                on_watcher_vanished, item.get(), nullptr);
  return item;
}

StatusNotifierItem::~StatusNotifierItem() {
  if (cancellable_ != nullptr) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (watch_ != 0) g_bus_unwatch_name(watch_);
  if (name_ != 0) g_bus_unown_name(name_);
  if (object_ != 0) g_dbus_connection_unregister_object(connection_, object_);
  menu_.reset();
  if (interface_info_ != nullptr) g_dbus_node_info_unref(interface_info_);
  if (connection_ != nullptr) g_object_unref(connection_);
}

void StatusNotifierItem::register_with_watcher() {
  g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, kWatcherName,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, on_registered, this);
}

void StatusNotifierItem::on_registered(GObject* source, GAsyncResult* result, gpointer self) {
  GErrorHolder error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out());
  // A cancelled call belongs to an item that is gone.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* item = self_of(self);
  if (reply != nullptr) g_variant_unref(reply);
  if (item->callbacks_.watched) item->callbacks_.watched(reply != nullptr);
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const char*, const char*,
                                             gpointer self) {
  self_of(self)->register_with_watcher();
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer self) {
  auto* item = self_of(self);
  if (item->callbacks_.watched) item->callbacks_.watched(false);
}

void StatusNotifierItem::on_method(GDBusConnection*, const char*, const char*, const char*,
                                   const char* method, GVariant* parameters,
                                   GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = self_of(self);
  const std::string_view name(method);
  if (name == "Scroll") {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  gint32 x = 0;
  gint32 y = 0;
  g_variant_get(parameters, "(ii)", &x, &y);
  // Answered first: the host does not wait for the menu.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  const PhysicalPosition at{x, y};
  if (name == "Activate") {
    if (item->callbacks_.activate) item->callbacks_.activate(at);
  } else if (name == "SecondaryActivate") {
    if (item->callbacks_.secondary_activate) item->callbacks_.secondary_activate(at);
  } else if (name == "ContextMenu") {
    if (item->callbacks_.context_menu) item->callbacks_.context_menu(at);
  }
}

GVariant* StatusNotifierItem::on_property(GDBusConnection*, const char*, const char*, const char*,
                                          const char* property, GError**, gpointer self) {
  const auto* item = self_of(self);
  const std::string_view name(property);
  const std::string title = item->options_.tooltip.value_or(item->options_.id);
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(item->options_.id.c_str());
  if (name == "Title") return g_variant_new_string(title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps_of(item->options_.icon);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return empty_pixmaps();
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(),
                         item->options_.tooltip.value_or("").c_str(), "");
  }
  // The program's own menu opens on an activation, so the item is not a menu.
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(item->menu_ ? kMenuPath : "/");
  return g_variant_new_string("");
}

}  // namespace trellis::gtk

/*
 * Exports a tray icon on the session bus as a StatusNotifierItem and keeps it registered with the
 * watcher. start connects, exports the object and menu, and last watches the watcher's name, whose
 * appearance leads to registration. Hosts then read properties through on_property and call
 * on_method, which passes clicks to the callbacks. update stores new options and signals what
 * changed, and hosts read the new values from options_. The GLib callbacks hold a plain pointer to
 * the item, so the destructor ends them before the members go.
 */
#include "platform/gtk/tray/status_notifier_item.hpp"

#include <unistd.h>

#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "platform/gtk/gobject.hpp"
#include "platform/gtk/pixbuf.hpp"
#include "platform/gtk/tray/dbus_menu.hpp"
#include "platform/gtk/tray/tray.hpp"

namespace trellis::gtk {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// An object path cannot be an empty string, so the root path stands for having no menu.
constexpr const char* kNoMenu = "/";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// GDBus checks incoming calls against this description before on_method runs, so the arguments
// there already have the declared types. Each property added here also needs a value of its
// declared type from on_property.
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

// The element type is named because an empty array has no element to take it from.
GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

GVariant* pixmaps_of(const std::optional<RgbaImage>& image) {
  if (!image || image->pixels.empty()) return empty_pixmaps();
  // The protocol wants the alpha byte first, while the image has it last.
  const auto argb = argb_pixmap(image->pixels);
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  // The @ puts the finished byte array in as it is. The floating references pass along from value
  // to container, so nothing is released here.
  GVariant* pixmap = g_variant_new("(ii@ay)", static_cast<gint32>(image->width),
                                   static_cast<gint32>(image->height), bytes);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &pixmap, 1);
}

}  // namespace

std::vector<std::uint8_t> argb_pixmap(const std::vector<std::uint8_t>& rgba) {
  // A trailing part of a pixel is dropped: 10 bytes in give 8 out.
  std::vector<std::uint8_t> argb(rgba.size() - rgba.size() % 4);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // The pixel 10, 20, 30, 255 becomes 255, 10, 20, 30.
    argb[i] = rgba[i + 3];
    argb[i + 1] = rgba[i];
    argb[i + 2] = rgba[i + 1];
    argb[i + 3] = rgba[i + 2];
  }
  return argb;
}

ItemAddress item_address(unsigned slot) {
  // Slot 0 has the plain paths and is registered by a bus name of its own. Slot 2 gets
  // "/StatusNotifierItem/2" and "/MenuBar/2" and is registered by its path, so several items can
  // share one connection.
  if (slot == 0) return ItemAddress{kItemPath, kMenuPath, false};
  return ItemAddress{fmt::format("{}/{}", kItemPath, slot), fmt::format("{}/{}", kMenuPath, slot), true};
}

const char* item_status(const TrayOptions& options) { return options.visible ? "Active" : "Passive"; }

// Only stores its arguments; start does all that can fail.
StatusNotifierItem::StatusNotifierItem(const TrayOptions& options, ItemAddress address,
                                       ItemCallbacks callbacks)
    : options_(options), address_(std::move(address)), callbacks_(std::move(callbacks)) {}

Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::start(const TrayOptions& options,
                                                                      unsigned slot,
                                                                      ItemCallbacks callbacks) {
  // Held by a unique_ptr from the beginning: a failed step returns early, and the destructor
  // releases just what was set up by then. The object's address also stays the same when the
  // pointer is returned, as the callbacks registered below need.
  std::unique_ptr<StatusNotifierItem> item(
      new StatusNotifierItem(options, item_address(slot), std::move(callbacks)));
  GErrorHolder error;
  item->connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out());
  if (item->connection_ == nullptr) {
    return fail("the session bus cannot be reached: " + error.message());
  }
  item->interface_info_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // There is no setter, because every property is declared read-only.
  static const GDBusInterfaceVTable vtable{on_method, on_property, nullptr, {}};
  GErrorHolder export_error;
  item->object_ = g_dbus_connection_register_object(
      item->connection_, item->address_.item_path.c_str(),
      g_dbus_node_info_lookup_interface(item->interface_info_, kItemInterface), &vtable,
      item.get(), nullptr, export_error.out());
  if (item->object_ == 0) return fail("the tray item cannot be exported: " + export_error.message());
  // An item without a menu exports none yet; update creates it when options first bring one.
  if (options.menu) {
    item->menu_ = std::make_unique<DbusMenu>(item->address_.menu_path, *options.menu, item->callbacks_.menu);
  }
  if (!item->address_.by_path) {
    // A name of its own, as the protocol asks, so a host can tell items apart.
    static std::atomic<int> counter{0};
    // The process id sets programs apart and the counter the items within one: process 4242 names
    // its first item "org.kde.StatusNotifierItem-4242-1".
    item->bus_name_ = fmt::format("org.kde.StatusNotifierItem-{}-{}", ::getpid(), ++counter);
    item->name_ = g_bus_own_name_on_connection(item->connection_, item->bus_name_.c_str(),
                                               G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                               nullptr, nullptr);
  }
  // Created before the watch, since the registration that the watch sets off uses it.
  item->cancellable_ = g_cancellable_new();
  // Comes last, so the object, menu and name are set up before any registration. The watch also
  // reports a watcher that is already running, and one that starts again later, so the item is
  // then registered anew.
  item->watch_ = g_bus_watch_name_on_connection(item->connection_, kWatcherName,
                                                G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                                on_watcher_vanished, item.get(), nullptr);
  return item;
}

StatusNotifierItem::~StatusNotifierItem() {
  // An item registered by its path stays on the watcher's list as long as
  // the connection lives: passive, hosts leave it out of the tray.
  if (object_ != 0 && address_.by_path) emit("NewStatus", g_variant_new("(s)", "Passive"));
  if (cancellable_ != nullptr) {
    // Makes a registration still under way finish as cancelled, which on_registered takes as the
    // sign not to touch the item.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (watch_ != 0) g_bus_unwatch_name(watch_);
  if (name_ != 0) g_bus_unown_name(name_);
  if (object_ != 0) g_dbus_connection_unregister_object(connection_, object_);
  // The menu goes before the connection's reference is dropped.
  menu_.reset();
  if (interface_info_ != nullptr) g_dbus_node_info_unref(interface_info_);
  if (connection_ != nullptr) g_object_unref(connection_);
}

void StatusNotifierItem::update(const TrayOptions& options) {
  // The new options are in place before any signal goes out, so a host that reads a property in
  // answer gets the new value. The old ones are kept only for comparison.
  const TrayOptions before = std::exchange(options_, options);
  if (options_.menu) {
    if (!menu_) {
      menu_ = std::make_unique<DbusMenu>(address_.menu_path, *options_.menu, callbacks_.menu);
    } else if (!before.menu || !same_layout(*before.menu, *options_.menu)) {
      menu_->set_layout(*options_.menu);
    }
  } else if (menu_ && before.menu) {
    // The menu is emptied rather than destroyed, so its path stays served and can be filled again
    // later. With no menu before either, it is already empty.
    menu_->set_layout(MenuLayout{});
  }
  // The host reads again what a signal names.
  if (tray_title(before) != tray_title(options_)) emit("NewTitle", nullptr);
  // Compares the pixels, not just the size, so an equal image causes no signal.
  if (!same_image(before.icon, options_.icon)) emit("NewIcon", nullptr);
  if (before.tooltip != options_.tooltip) emit("NewToolTip", nullptr);
  if (before.visible != options_.visible) emit("NewStatus", g_variant_new("(s)", item_status(options_)));
}

// The null destination sends the signal to every listener. Floating parameters are taken over by
// the call, and null stands for a signal without arguments.
void StatusNotifierItem::emit(const char* signal, GVariant* parameters) {
  g_dbus_connection_emit_signal(connection_, nullptr, address_.item_path.c_str(), kItemInterface, signal,
                                parameters, nullptr);
}

void StatusNotifierItem::register_with_watcher() {
  // By path, the watcher takes the caller's name with it.
  const std::string& service = address_.by_path ? address_.item_path : bus_name_;
  // Does not block: the outcome arrives in on_registered, and -1 selects the default timeout.
  g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, kWatcherName,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", service.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, on_registered, this);
}

void StatusNotifierItem::on_registered(GObject* source, GAsyncResult* result, gpointer self) {
  GErrorHolder error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out());
  // A cancelled call belongs to an item that is gone.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* item = self_of(self);
  if (reply != nullptr) g_variant_unref(reply);
  // The reply was released above, and here the pointer is only compared with null: true means that
  // the watcher accepted the item, false that the call failed.
  if (item->callbacks_.watched) item->callbacks_.watched(reply != nullptr);
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const char*, const char*,
                                             gpointer self) {
  // Runs for each appearance, as a new watcher knows nothing of earlier registrations.
  self_of(self)->register_with_watcher();
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer self) {
  auto* item = self_of(self);
  // Without a watcher no host can learn of the item, so the owner hears the same false as after a
  // failed registration.
  if (item->callbacks_.watched) item->callbacks_.watched(false);
}

void StatusNotifierItem::on_method(GDBusConnection*, const char*, const char*, const char*,
                                   const char* method, GVariant* parameters,
                                   GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = self_of(self);
  const std::string_view name(method);
  // Scrolling is accepted and ignored. It returns before the arguments are unpacked, as its second
  // one is a string and does not fit the two integers read below.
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
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(item->options_.id.c_str());
  if (name == "Title") return g_variant_new_string(tray_title(item->options_).c_str());
  if (name == "Status") return g_variant_new_string(item_status(item->options_));
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps_of(item->options_.icon);
  // These answer with an empty list of the declared type, since the fallback at the end gives a
  // string.
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return empty_pixmaps();
  if (name == "ToolTip") {
    // The four fields are icon name, icon images, title and text; the tooltip goes in as the
    // title, and the rest stay empty.
    return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(),
                         item->options_.tooltip.value_or("").c_str(), "");
  }
  // The program's own menu opens on an activation, so the item is not a menu.
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") {
    // Follows the current options, not the exported object: a menu that was withdrawn still
    // exists, but hosts are given the root path.
    return g_variant_new_object_path(item->options_.menu ? item->address_.menu_path.c_str() : kNoMenu);
  }
  // Reached by the icon and movie names, which are all strings; the icon is given as pixels
  // instead. A property of another type needs a branch of its own above.
  return g_variant_new_string("");
}

}  // namespace trellis::gtk

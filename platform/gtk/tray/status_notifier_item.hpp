#pragma once
// A StatusNotifierItem of the tray on the session bus, with its menu on the
// dbusmenu protocol: the item registers with the StatusNotifierWatcher
// whenever one appears, tells the host what changed, and reports the host's
// calls.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/tray_model.hpp"
#include "platform/gtk/menus.hpp"
#include "platform/lib/error.hpp"

namespace trellis::gtk {

class DbusMenu;

struct ItemCallbacks {
  std::function<void(PhysicalPosition)> activate;
  std::function<void(PhysicalPosition)> secondary_activate;
  std::function<void(PhysicalPosition)> context_menu;
  MenuActivation menu;
  // Whether a watcher holds the item now.
  std::function<void(bool)> watched;
};

// Where an item lives on the process's bus connection, which the menus'
// export shares. The first item takes the protocol's own path and registers
// under a bus name of its own; the connection holds that path once, so every
// further item takes a path of its own and registers with it, which the
// watcher pairs with the connection's name.
struct ItemAddress {
  std::string item_path;
  std::string menu_path;
  bool by_path = false;
};

// The address of the item numbered `slot` (from 0) in this process.
[[nodiscard]] ItemAddress item_address(unsigned slot);

class StatusNotifierItem {
 public:
  // Fails only when the session bus cannot be reached or the item cannot be
  // exported; no watcher is needed yet.
  [[nodiscard]] static Result<std::unique_ptr<StatusNotifierItem>> start(const TrayOptions& options,
                                                                         unsigned slot,
                                                                         ItemCallbacks callbacks);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Shows `options` in place of what the item showed, and tells the host
  // what changed. A hidden item is passive, which hosts leave out of the
  // tray.
  void update(const TrayOptions& options);

 private:
  StatusNotifierItem(const TrayOptions& options, ItemAddress address, ItemCallbacks callbacks);
  void register_with_watcher();
  void emit(const char* signal, GVariant* parameters);
  static void on_method(GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const char* sender, const char* path,
                               const char* interface, const char* property, GError** error,
                               gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_registered(GObject* source, GAsyncResult* result, gpointer self);

  TrayOptions options_;
  ItemAddress address_;
  ItemCallbacks callbacks_;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* interface_info_ = nullptr;
  guint object_ = 0;
  guint name_ = 0;
  guint watch_ = 0;
  std::string bus_name_;
  std::unique_ptr<DbusMenu> menu_;
  // Cancels the registration call in flight when the item goes.
  GCancellable* cancellable_ = nullptr;
};

// The pixels of an RGBA image as the protocol's IconPixmap carries them: 32
// bits a pixel, alpha first, in network byte order.
[[nodiscard]] std::vector<std::uint8_t> argb_pixmap(const std::vector<std::uint8_t>& rgba);

// The status the item tells the host for `options`.
[[nodiscard]] const char* item_status(const TrayOptions& options);

}  // namespace trellis::gtk

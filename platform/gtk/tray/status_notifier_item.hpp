#pragma once
// The StatusNotifierItem of the tray on the session bus, with its menu on the
// dbusmenu protocol: the item owns a name of its own, registers with the
// StatusNotifierWatcher whenever one appears, and reports the host's calls.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/tray_model.hpp"
#include "platform/lib/error.hpp"

namespace trellis::gtk {

class DbusMenu;

struct ItemCallbacks {
  std::function<void(PhysicalPosition)> activate;
  std::function<void(PhysicalPosition)> secondary_activate;
  std::function<void(PhysicalPosition)> context_menu;
  std::function<void(const std::string& item_id)> menu;
  // Whether a watcher holds the item now.
  std::function<void(bool)> watched;
};

class StatusNotifierItem {
 public:
  // Fails only when the session bus cannot be reached or the item cannot be
  // exported; no watcher is needed yet.
  [[nodiscard]] static Result<std::unique_ptr<StatusNotifierItem>> start(const TrayOptions& options,
                                                                         ItemCallbacks callbacks);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

 private:
  StatusNotifierItem(const TrayOptions& options, ItemCallbacks callbacks);
  void register_with_watcher();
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

}  // namespace trellis::gtk

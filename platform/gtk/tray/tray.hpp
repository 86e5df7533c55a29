#pragma once
// A tray icon on the GTK desktop: a StatusNotifierItem on the session bus
// while a StatusNotifierWatcher runs there, the older XEmbed tray icon
// otherwise. Either way a left click waits for the desktop's double-click
// time before it opens the menu, so that a double click can be told apart.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/tray_model.hpp"
#include "platform/gtk/menus.hpp"
#include "platform/lib/error.hpp"

namespace trellis::gtk {

class StatusNotifierItem;
class StatusIcon;

struct TrayCallbacks {
  std::function<void(const TrayEvent& event)> event;
  MenuActivation menu;
};

class Tray {
 public:
  // A tray made while no tray host runs is no failure: it shows itself once
  // a host appears. `slot` numbers the process's tray icons from 0, each
  // with a number of its own.
  [[nodiscard]] static Result<std::unique_ptr<Tray>> create(TrayOptions options, unsigned slot,
                                                            TrayCallbacks callbacks);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Shows `options` in place of what the icon showed.
  void update(TrayOptions options);
  // Opens the menu at the pointer, as a click does; fails when it cannot be
  // shown. An icon without a menu opens none.
  [[nodiscard]] Status show_menu();

  // What the user did, as the item or the icon reports it; the position in
  // physical screen pixels.
  void left_click(PhysicalPosition at);
  void right_click(PhysicalPosition at);
  void middle_click(PhysicalPosition at);

  // Whether the item is registered with a watcher (else the icon stands in).
  void set_watched(bool watched);

 private:
  Tray(TrayOptions options, TrayCallbacks callbacks);
  void deliver(TrayEventKind kind, MouseButton button, PhysicalPosition at);
  void show_icon();
  static gboolean on_single_click(gpointer self);

  TrayOptions options_;
  TrayCallbacks callbacks_;
  std::unique_ptr<StatusNotifierItem> item_;
  std::unique_ptr<StatusIcon> icon_;
  bool watched_ = false;
  guint click_wait_ = 0;
};

// What the tray calls an icon: its title, else its tooltip, else its id.
[[nodiscard]] std::string tray_title(const TrayOptions& options);

}  // namespace trellis::gtk

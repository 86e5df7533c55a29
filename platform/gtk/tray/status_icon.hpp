#pragma once
// The older XEmbed tray icon (GtkStatusIcon), which stands in while no
// StatusNotifierWatcher runs. Without an XEmbed tray either it is simply not
// shown.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "platform/core/tray_model.hpp"

namespace trellis::gtk {

struct IconCallbacks {
  // A button released over the icon, at the pointer's physical position.
  std::function<void(MouseButton, PhysicalPosition)> click;
};

// The icon's rectangle on the screen, in physical pixels.
struct IconArea {
  PhysicalPosition position;
  PhysicalSize size;
};

class StatusIcon {
 public:
  StatusIcon(const TrayOptions& options, IconCallbacks callbacks);
  ~StatusIcon();
  StatusIcon(const StatusIcon&) = delete;
  StatusIcon& operator=(const StatusIcon&) = delete;

  // Shows the image, tooltip and title of `options`; visibility is set apart.
  void show(const TrayOptions& options);
  void set_visible(bool visible);
  // Where the tray shows the icon; none while it is not embedded.
  [[nodiscard]] std::optional<IconArea> area() const;

 private:
  static gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer self);

  IconCallbacks callbacks_;
  GtkStatusIcon* icon_ = nullptr;
};

}  // namespace trellis::gtk

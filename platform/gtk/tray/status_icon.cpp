/*
 * Shows a tray icon through GtkStatusIcon and reports clicks on it. The constructor fills the icon
 * from the options and leaves it hidden until set_visible is called; show can replace its contents
 * later. Positions and sizes are multiplied by the window scale, so callers get physical pixels.
 */
#include "platform/gtk/tray/status_icon.hpp"

#include <algorithm>

#include "platform/gtk/pixbuf.hpp"
#include "platform/gtk/tray/tray.hpp"

namespace trellis::gtk {

// GtkStatusIcon is deprecated in favour of the StatusNotifierItem; it is kept
// for the desktops that still carry only an XEmbed tray.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

StatusIcon::StatusIcon(const TrayOptions& options, IconCallbacks callbacks)
    : callbacks_(std::move(callbacks)) {
  icon_ = gtk_status_icon_new();
  show(options);
  // Hidden whatever the options say about visibility, so the caller decides when it appears.
  gtk_status_icon_set_visible(icon_, FALSE);
  g_signal_connect(icon_, "button-release-event", G_CALLBACK(on_release), this);
}

void StatusIcon::show(const TrayOptions& options) {
  const auto pixbuf = options.icon ? pixbuf_of(*options.icon) : Ref<GdkPixbuf>();
  // Without a usable image the pointer is null, which clears an icon shown before; a null tooltip
  // likewise removes the old text.
  gtk_status_icon_set_from_pixbuf(icon_, pixbuf.get());
  gtk_status_icon_set_tooltip_text(icon_, options.tooltip ? options.tooltip->c_str() : nullptr);
  gtk_status_icon_set_title(icon_, tray_title(options).c_str());
}

std::optional<IconArea> StatusIcon::area() const {
  GdkRectangle area{};
  if (!gtk_status_icon_is_embedded(icon_) ||
      gtk_status_icon_get_geometry(icon_, nullptr, &area, nullptr) == FALSE) {
    return std::nullopt;
  }
  // GDK measures in logical pixels: at scale 2, an icon at x 10 that is 24 wide is reported at 20
  // and 48 wide.
  const int scale = std::max(1, gdk_window_get_scale_factor(gdk_get_default_root_window()));
  return IconArea{{area.x * scale, area.y * scale},
                  {static_cast<std::uint32_t>(std::max(0, area.width) * scale),
                   static_cast<std::uint32_t>(std::max(0, area.height) * scale)}};
}

StatusIcon::~StatusIcon() {
  // The handler carries a pointer to this object, so it is disconnected first in case the icon
  // outlives the reference dropped here.
  g_signal_handlers_disconnect_by_data(icon_, this);
  g_object_unref(icon_);
}

void StatusIcon::set_visible(bool visible) { gtk_status_icon_set_visible(icon_, visible ? TRUE : FALSE); }

gboolean StatusIcon::on_release(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
  const auto* status = static_cast<const StatusIcon*>(self);
  const int scale = event->window != nullptr ? std::max(1, gdk_window_get_scale_factor(event->window)) : 1;
  // Scaled before the fraction is cut off: 100.5 at scale 2 gives 201, not 200.
  const PhysicalPosition at{static_cast<std::int32_t>(event->x_root * scale),
                            static_cast<std::int32_t>(event->y_root * scale)};
  MouseButton button = MouseButton::left;
  if (event->button == 2) {
    button = MouseButton::middle;
  } else if (event->button == 3) {
    button = MouseButton::right;
  } else if (event->button != 1) {
    // Other buttons are left to GTK's further handling.
    return FALSE;
  }
  if (status->callbacks_.click) status->callbacks_.click(button, at);
  return TRUE;
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace trellis::gtk

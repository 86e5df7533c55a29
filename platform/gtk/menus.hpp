#pragma once
// Menus as GTK shows them: a GtkMenu made from a menu model, with each item's
// accelerator written beside it, popped up at a point and released once it
// closes.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/menu_model.hpp"

namespace trellis::gtk {

// The GDK name of a key as accelerators name it canonically ("Q" gives "q",
// "PageUp" gives "Page_Up"); none for a key GDK has no name for.
[[nodiscard]] std::optional<std::string> gdk_key_name(std::string_view key);

// The key and modifiers of an accelerator, as GTK takes them; a key of 0 when
// GDK cannot name it.
struct GtkAccelerator {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};
[[nodiscard]] GtkAccelerator gtk_accelerator_of(const Accelerator& accelerator);

// Receives the id of the item the user chose.
using MenuActivation = std::function<void(const std::string& id)>;

// A new menu of `layout` (owned by the caller until popped up).
[[nodiscard]] GtkWidget* build_gtk_menu(const MenuLayout& layout, MenuActivation on_activate);

// Shows `menu` with its top-left corner at (x, y) of `over` (GDK units) and
// releases it once it closes; whether it could be shown (a menu that could
// not is released at once).
[[nodiscard]] bool popup_menu_at(GtkWidget* menu, GdkWindow* over, int x, int y);

}  // namespace trellis::gtk

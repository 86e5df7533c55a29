#pragma once
// Menus as GTK shows them: a GtkMenu or a GtkMenuBar made from a menu model,
// with check marks, icons, submenus and each item's accelerator, popped up at
// a point and released once it closes.

#include <gtk/gtk.h>

#include <cstdint>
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

// The item the user chose: the program's own by its id, a page's by its page
// item (MenuItemOptions::page_item), which is nonzero.
struct MenuChoice {
  std::string id;
  std::uint64_t page_item = 0;
};

// Receives the item the user chose.
using MenuActivation = std::function<void(const MenuChoice& choice)>;

// A new menu of `layout` (owned by the caller until popped up).
[[nodiscard]] GtkWidget* build_gtk_menu(const MenuLayout& layout, MenuActivation on_activate);

// A new menu bar of `layout` (owned by the caller until packed), whose items'
// accelerators go into `accelerators`, so that they work while the window
// that holds the group has the focus.
[[nodiscard]] GtkWidget* build_gtk_menu_bar(const MenuLayout& layout, GtkAccelGroup* accelerators,
                                            MenuActivation on_activate);

// Shows `menu` with its top-left corner at (x, y) of `over` (GDK units) and
// releases it once it closes; whether it could be shown (a menu that could
// not is released at once).
[[nodiscard]] bool popup_menu_at(GtkWidget* menu, GdkWindow* over, int x, int y);

// Whether two layouts show the same: the same entries with the same texts,
// states, accelerators, images and submenus.
[[nodiscard]] bool same_layout(const MenuLayout& a, const MenuLayout& b);

}  // namespace trellis::gtk

/*
 * Builds a dbusmenu tree from a menu layout and serves it at an object path. Each layout replaces
 * the whole tree: set_layout drops the old handlers, add_entries fills a new root recursively, and
 * the server is then switched to it. An item that can be chosen has a record in items_, which its
 * signal handler uses to pass the choice to on_activate_.
 */
#include "platform/gtk/tray/dbus_menu.hpp"

#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "platform/gtk/menus.hpp"
#include "platform/gtk/pixbuf.hpp"

namespace trellis::gtk {

namespace {

// The property is a list of shortcuts, each a list of strings, so the one shortcut is wrapped in
// an outer array. The result is a floating reference for the caller to hand on.
GVariant* shortcut_variant(const std::vector<std::string>& parts) {
  GVariantBuilder keys;
  g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
  for (const auto& part : parts) g_variant_builder_add(&keys, "s", part.c_str());
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("aas"));
  g_variant_builder_add_value(&shortcuts, g_variant_builder_end(&keys));
  return g_variant_builder_end(&shortcuts);
}

}  // namespace

std::string dbusmenu_label(std::string_view text) {
  std::string label;
  label.reserve(text.size());
  for (const char c : text) {
    // "save_as" becomes "save__as".
    if (c == '_') label.push_back('_');
    label.push_back(c);
  }
  return label;
}

std::vector<std::string> dbusmenu_shortcut(const Accelerator& accelerator) {
  const auto key = gdk_key_name(accelerator.key);
  if (!key) return {};
  std::vector<std::string> parts;
  const auto has = [&](Modifier modifier) {
    return (accelerator.modifiers & static_cast<std::uint8_t>(modifier)) != 0;
  };
  // The order here is the order in the result: Control, Alt, Shift and Super, whatever the bits'
  // order in the mask.
  if (has(Modifier::control)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_CONTROL);
  if (has(Modifier::alt)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_ALT);
  if (has(Modifier::shift)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_SHIFT);
  if (has(Modifier::super)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_SUPER);
  parts.push_back(*key);
  return parts;
}

DbusMenu::DbusMenu(const std::string& path, const MenuLayout& layout, MenuActivation on_activate)
    : on_activate_(std::move(on_activate)) {
  server_ = dbusmenu_server_new(path.c_str());
  set_layout(layout);
}

DbusMenu::~DbusMenu() {
  // Must come before the root is released, since the records point at menu items without holding
  // references to them.
  release_items();
  if (server_ != nullptr) g_object_unref(server_);
  if (root_ != nullptr) g_object_unref(root_);
}

void DbusMenu::release_items() {
  // The items' handlers point into items_: disconnected before it goes.
  for (const auto& item : items_) g_signal_handlers_disconnect_by_data(item->widget, item.get());
  items_.clear();
}

void DbusMenu::set_layout(const MenuLayout& layout) {
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  // Comes before the new entries are added, because it clears items_ and would otherwise take the
  // new records with it. The old widgets are still alive here through root_.
  release_items();
  add_entries(root, layout);
  dbusmenu_server_set_root(server_, root);
  // The old tree is let go only after the server has the new one. The reference kept in root_ is
  // what keeps the widget pointers in items_ valid.
  if (root_ != nullptr) g_object_unref(root_);
  root_ = root;
}

// Appends one child to the parent for each entry, in the layout's order, and calls itself for a
// submenu.
void DbusMenu::add_entries(DbusmenuMenuitem* parent, const MenuLayout& layout) {
  for (const auto& entry : layout.entries) {
    DbusmenuMenuitem* child = dbusmenu_menuitem_new();
    if (const auto* item = std::get_if<MenuItemOptions>(&entry)) {
      dbusmenu_menuitem_property_set(child, DBUSMENU_MENUITEM_PROP_LABEL, dbusmenu_label(item->text).c_str());
      dbusmenu_menuitem_property_set_bool(child, DBUSMENU_MENUITEM_PROP_ENABLED,
                                          item->enabled ? TRUE : FALSE);
      if (item->accelerator) {
        // A key that GDK cannot name gives no parts, and the item is then shown without a
        // shortcut.
        if (auto parts = dbusmenu_shortcut(*item->accelerator); !parts.empty()) {
          dbusmenu_menuitem_property_set_variant(child, DBUSMENU_MENUITEM_PROP_SHORTCUT,
                                                 shortcut_variant(parts));
        }
      }
      // An item without a checked value gets no toggle at all, which differs from one that is
      // present and unchecked.
      if (item->checked) {
        dbusmenu_menuitem_property_set(child, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE,
                                       DBUSMENU_MENUITEM_TOGGLE_CHECK);
        dbusmenu_menuitem_property_set_int(child, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                           *item->checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED
                                                          : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
      }
      if (item->icon) {
        // An image that cannot be encoded leaves the item without an icon, but the item itself
        // stays.
        if (const auto png = png_of(*item->icon); !png.empty()) {
          dbusmenu_menuitem_property_set_byte_array(child, DBUSMENU_MENUITEM_PROP_ICON_DATA, png.data(),
                                                    png.size());
        }
      }
      if (item->submenu) {
        // The submenu opens from the item, which is never chosen itself.
        dbusmenu_menuitem_property_set(child, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY,
                                       DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
        add_entries(child, *item->submenu);
      } else {
        // Each record has its own allocation, so the address given to the handler stays the same
        // when the vector grows.
        auto& data = items_.emplace_back(
            std::make_unique<Item>(Item{this, MenuChoice{item->id, item->page_item}, child}));
        g_signal_connect(child, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                         G_CALLBACK(+[](DbusmenuMenuitem*, guint, gpointer user) {
                           const auto* chosen = static_cast<const Item*>(user);
                           if (chosen->menu->on_activate_) chosen->menu->on_activate_(chosen->choice);
                         }),
                         data.get());
      }
    } else {
      dbusmenu_menuitem_property_set(child, DBUSMENU_MENUITEM_PROP_TYPE,
                                     DBUSMENU_CLIENT_TYPES_SEPARATOR);
    }
    dbusmenu_menuitem_child_append(parent, child);
    // The parent holds its own reference after the append, so the one from creation is given up.
    g_object_unref(child);
  }
}

}  // namespace trellis::gtk

#include "platform/gtk/tray/dbus_menu.hpp"

#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "platform/gtk/menus.hpp"

namespace trellis::gtk {

namespace {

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

std::vector<std::string> dbusmenu_shortcut(const Accelerator& accelerator) {
  const auto key = gdk_key_name(accelerator.key);
  if (!key) return {};
  std::vector<std::string> parts;
  const auto has = [&](Modifier modifier) {
    return (accelerator.modifiers & static_cast<std::uint8_t>(modifier)) != 0;
  };
  if (has(Modifier::control)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_CONTROL);
  if (has(Modifier::alt)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_ALT);
  if (has(Modifier::shift)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_SHIFT);
  if (has(Modifier::super)) parts.emplace_back(DBUSMENU_MENUITEM_SHORTCUT_SUPER);
  parts.push_back(*key);
  return parts;
}

DbusMenu::DbusMenu(const char* path, const MenuLayout& layout,
                   std::function<void(const std::string&)> on_activate)
    : on_activate_(std::move(on_activate)) {
  server_ = dbusmenu_server_new(path);
  root_ = dbusmenu_menuitem_new();
  for (const auto& entry : layout.entries) {
    DbusmenuMenuitem* child = dbusmenu_menuitem_new();
    if (const auto* item = std::get_if<MenuItemOptions>(&entry)) {
      dbusmenu_menuitem_property_set(child, DBUSMENU_MENUITEM_PROP_LABEL, item->text.c_str());
      dbusmenu_menuitem_property_set_bool(child, DBUSMENU_MENUITEM_PROP_ENABLED,
                                          item->enabled ? TRUE : FALSE);
      if (item->accelerator) {
        if (auto parts = dbusmenu_shortcut(*item->accelerator); !parts.empty()) {
          dbusmenu_menuitem_property_set_variant(child, DBUSMENU_MENUITEM_PROP_SHORTCUT,
                                                 shortcut_variant(parts));
        }
      }
      auto& data = items_.emplace_back(std::make_unique<Item>(Item{this, item->id, child}));
      g_signal_connect(child, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                       G_CALLBACK(+[](DbusmenuMenuitem*, guint, gpointer user) {
                         const auto* chosen = static_cast<const Item*>(user);
                         if (chosen->menu->on_activate_) chosen->menu->on_activate_(chosen->id);
                       }),
                       data.get());
    } else {
      dbusmenu_menuitem_property_set(child, DBUSMENU_MENUITEM_PROP_TYPE,
                                     DBUSMENU_CLIENT_TYPES_SEPARATOR);
    }
    dbusmenu_menuitem_child_append(root_, child);
    g_object_unref(child);
  }
  dbusmenu_server_set_root(server_, root_);
}

DbusMenu::~DbusMenu() {
  // The items' handlers point into items_: disconnected before it goes.
  for (const auto& item : items_) g_signal_handlers_disconnect_by_data(item->widget, item.get());
  if (server_ != nullptr) g_object_unref(server_);
  if (root_ != nullptr) g_object_unref(root_);
}

}  // namespace trellis::gtk

#pragma once
// A menu exported on the dbusmenu protocol, for the tray host to show.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/menu_model.hpp"
#include "platform/gtk/menus.hpp"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace trellis::gtk {

class DbusMenu {
 public:
  // Exports `layout` at `path` on the session bus; choosing an item calls
  // `on_activate` with it.
  DbusMenu(const std::string& path, const MenuLayout& layout, MenuActivation on_activate);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

  // Shows `layout` in place of what the menu showed: the host hears of a new
  // layout and fetches it whole.
  void set_layout(const MenuLayout& layout);

 private:
  struct Item {
    DbusMenu* menu;
    MenuChoice choice;
    DbusmenuMenuitem* widget;
  };
  void add_entries(DbusmenuMenuitem* parent, const MenuLayout& layout);
  void release_items();

  MenuActivation on_activate_;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  std::vector<std::unique_ptr<Item>> items_;
};

// The protocol's "label" form of an item's text: hosts take an underscore for
// the mark of an access key and show a doubled one as one, so each is doubled.
[[nodiscard]] std::string dbusmenu_label(std::string_view text);

// The protocol's "shortcut" form of an accelerator: its modifiers, then the
// key as GDK names it ({"Control", "q"}); empty when GDK cannot name the key.
[[nodiscard]] std::vector<std::string> dbusmenu_shortcut(const Accelerator& accelerator);

}  // namespace trellis::gtk

#pragma once
// A menu exported on the dbusmenu protocol, for the tray host to show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/menu_model.hpp"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace trellis::gtk {

class DbusMenu {
 public:
  // Exports `layout` at `path` on the session bus; choosing an item calls
  // `on_activate` with its id.
  DbusMenu(const char* path, const MenuLayout& layout,
           std::function<void(const std::string&)> on_activate);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

 private:
  struct Item {
    DbusMenu* menu;
    std::string id;
    DbusmenuMenuitem* widget;
  };
  std::function<void(const std::string&)> on_activate_;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  std::vector<std::unique_ptr<Item>> items_;
};

// The protocol's "shortcut" form of an accelerator: its modifiers, then the
// key as GDK names it ({"Control", "q"}); empty when GDK cannot name the key.
[[nodiscard]] std::vector<std::string> dbusmenu_shortcut(const Accelerator& accelerator);

}  // namespace trellis::gtk

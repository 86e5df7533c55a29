#pragma once
// Menus, their items and separators, created with the backend on the
// event-loop thread and shown from a window or the tray.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/core/menu_model.hpp"
#include "platform/core/window.hpp"

namespace trellis {

// A menu item as the backend created it. Plain data: a click delivers only its
// id to the menu-event handlers.
class MenuItem {
 public:
  explicit MenuItem(MenuItemOptions options) : options_(std::move(options)) {}
  [[nodiscard]] const std::string& id() const { return options_.id; }
  [[nodiscard]] const std::string& text() const { return options_.text; }
  [[nodiscard]] bool enabled() const { return options_.enabled; }
  [[nodiscard]] const std::optional<Accelerator>& accelerator() const { return options_.accelerator; }
  [[nodiscard]] const MenuItemOptions& options() const { return options_; }

 private:
  MenuItemOptions options_;
};

using MenuItemHandle = std::shared_ptr<const MenuItem>;

struct MenuSeparator {
  friend bool operator==(const MenuSeparator&, const MenuSeparator&) = default;
};

using MenuEntry = std::variant<MenuItemHandle, MenuSeparator>;

// The entries of a menu, top to bottom. Copies share the items.
class Menu {
 public:
  explicit Menu(std::vector<MenuEntry> entries) : entries_(std::move(entries)) {}
  [[nodiscard]] const std::vector<MenuEntry>& entries() const { return entries_; }
  // The model the backend shows.
  [[nodiscard]] MenuLayout layout() const;

 private:
  std::vector<MenuEntry> entries_;
};

// Creates the item with the backend. Only on the event-loop thread: from any
// other thread it fails without touching the backend.
[[nodiscard]] Result<MenuItemHandle> create_menu_item(const ApplicationHandle& app,
                                                      MenuItemOptions options);

// These run on the event-loop thread: at once there, posted and waited for
// from any other thread.
[[nodiscard]] Result<MenuSeparator> create_menu_separator(const ApplicationHandle& app);
// Fails for an entry without an item.
[[nodiscard]] Result<Menu> create_menu(const ApplicationHandle& app, std::vector<MenuEntry> entries);
// Shows `menu` as a context menu of `window` at the cursor, and returns once
// the backend has done so.
[[nodiscard]] Status popup_context_menu(const Window& window, const Menu& menu);

}  // namespace trellis

#pragma once
// Menus as plain models. The core creates them on the event-loop thread and
// the backend turns them into native menus when it shows them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/lib/png.hpp"

namespace trellis {

enum class Modifier : std::uint8_t { none = 0, shift = 1, control = 2, alt = 4, super = 8 };

// A keyboard accelerator such as "CmdOrCtrl+Q": modifiers and one key.
struct Accelerator {
  std::uint8_t modifiers = 0;  // Bits of Modifier.
  std::string key;             // Canonical key name: "Q", "F5", "Space", ...
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

struct MenuLayout;

struct MenuItemOptions {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<Accelerator> accelerator;

  // The rest is set only in the menus that pages make (page_menus.hpp); the
  // program's own items leave it as it is.
  // Nonzero for a page's item: its activation is reported with
  // DesktopSink::page_menu_event(page_item), never with menu_event(id).
  std::uint64_t page_item = 0;
  // A check item and its state. The backend shows the mark; when the item is
  // activated the core toggles the state and sends the menu again wherever it
  // is attached.
  std::optional<bool> checked;
  // An image shown beside the text.
  std::optional<RgbaImage> icon;
  // A submenu: its entries open from this item, which is never activated.
  std::shared_ptr<const MenuLayout> submenu;
};

struct MenuLayoutSeparator {
  friend bool operator==(const MenuLayoutSeparator&, const MenuLayoutSeparator&) = default;
};

using MenuLayoutEntry = std::variant<MenuItemOptions, MenuLayoutSeparator>;

struct MenuLayout {
  std::vector<MenuLayoutEntry> entries;
};

}  // namespace trellis

#pragma once
// Menus as plain models. The core creates them on the event-loop thread and
// the backend turns them into native menus when it shows them.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trellis {

enum class Modifier : std::uint8_t { none = 0, shift = 1, control = 2, alt = 4, super = 8 };

// A keyboard accelerator such as "CmdOrCtrl+Q": modifiers and one key.
struct Accelerator {
  std::uint8_t modifiers = 0;  // Bits of Modifier.
  std::string key;             // Canonical key name: "Q", "F5", "Space", ...
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

struct MenuItemOptions {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<Accelerator> accelerator;
};

struct MenuLayoutSeparator {
  friend bool operator==(const MenuLayoutSeparator&, const MenuLayoutSeparator&) = default;
};

using MenuLayoutEntry = std::variant<MenuItemOptions, MenuLayoutSeparator>;

struct MenuLayout {
  std::vector<MenuLayoutEntry> entries;
};

}  // namespace trellis

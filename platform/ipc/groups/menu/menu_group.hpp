#pragma once
// "plugin:menu|...": menus, submenus and items that a page makes and holds as
// its resources (page_menus.hpp), popped up over its windows, set as their
// menu bars and shown in tray icons. Activations reach the page's own
// handlers over their channels.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> menu_operations();

}  // namespace trellis

#pragma once
// Keyboard accelerators written as text, such as "CmdOrCtrl+Q" or "Ctrl+Shift+F5".

#include <string_view>

#include "platform/core/menu_model.hpp"
#include "platform/lib/error.hpp"

namespace trellis {

// Modifiers joined by "+" and followed by exactly one key, all names
// case-insensitive. Modifiers: Shift, Control/Ctrl, Alt/Option,
// Super/Cmd/Command/Meta, and CmdOrCtrl/CommandOrControl (control on Linux and
// Windows). Keys: a letter, a digit, F1 to F24, a named key (Space, Tab, Enter,
// Escape, Backspace, Delete, Insert, Home, End, PageUp, PageDown, Up, Down,
// Left, Right, Plus, Minus, ...) or one punctuation character. The key's name
// is made canonical: "q" gives "Q", "esc" gives "Escape", "-" gives "Minus".
[[nodiscard]] Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace trellis

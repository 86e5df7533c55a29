#pragma once
// The only ways the program creates menu items. Each blocks until the event
// loop has created the item, which it does at once when called there.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/core/menu.hpp"

namespace brindell {

// An enabled item without accelerator.
[[nodiscard]] trellis::Result<trellis::MenuItemHandle> make_menu_item(
    const trellis::ApplicationHandle& app, std::string_view id, std::string_view text);

// An enabled item, with the accelerator when `accelerator` parses; a text that
// does not parse gives an item without one and is no failure.
[[nodiscard]] trellis::Result<trellis::MenuItemHandle> make_menu_item_with_accelerator(
    const trellis::ApplicationHandle& app, std::string_view id, std::string_view text,
    std::optional<std::string_view> accelerator);

// "Brindell " followed by the package version: the text of the version line.
[[nodiscard]] std::string version_menu_text(const trellis::ApplicationHandle& app);

// The greyed version line: id "version", disabled, no accelerator.
[[nodiscard]] trellis::Result<trellis::MenuItemHandle> make_version_menu_item(
    const trellis::ApplicationHandle& app, std::string_view text);

}  // namespace brindell

#pragma once
// How the menu operations read their arguments: item kinds, the items that
// a page's numbers and item references name, the descriptors they answer
// with, and the items that "plugin:menu|new" makes from its options.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/page_menus.hpp"
#include "platform/ipc/groups/page_operation.hpp"

namespace trellis {

// "Menu", "MenuItem", "Predefined", "Submenu", "Check" or "Icon".
[[nodiscard]] std::string_view kind_name(PageMenuKind kind);
[[nodiscard]] std::expected<PageMenuKind, Json> read_kind_value(const Json& value, std::string_view command,
                                                               std::string_view key);

// The page's item `rid` when it is of `kind`.
[[nodiscard]] std::expected<PageMenuHandle, Json> item_of_kind(const CallingPage& page, ResourceId rid,
                                                               PageMenuKind kind);

// The page's item that the arguments "rid" and "kind" name; a kind that is
// not the item's is refused.
[[nodiscard]] std::expected<PageMenuHandle, Json> read_menu_item(const CallingPage& page,
                                                                 const CommandInvocation& invocation);

// The item that an item reference [rid, kind] names.
[[nodiscard]] std::expected<PageMenuHandle, Json> read_item_reference(const CallingPage& page,
                                                                      const Json& value,
                                                                      std::string_view command,
                                                                      std::string_view key);
// A list of item references, each of an item that a menu or submenu may hold.
[[nodiscard]] std::expected<std::vector<PageMenuHandle>, Json> read_item_references(
    const CallingPage& page, const Json& value, std::string_view command, std::string_view key);

// {"rid", "kind", "id"}: the item under the number the page holds it by,
// given one when it holds it under none.
[[nodiscard]] Json item_descriptor(const CallingPage& page, const PageMenuHandle& item);

// The item that "plugin:menu|new" describes with `kind` and `options`, an object.
[[nodiscard]] std::expected<PageMenuHandle, Json> make_item_from_options(const CallingPage& page,
                                                                         PageMenuKind kind,
                                                                         const Json& options,
                                                                         std::string_view command);

// The system's usual menu bar: an "Edit" submenu with the editing commands.
[[nodiscard]] PageMenuHandle make_default_menu(const CallingPage& page);

}  // namespace trellis

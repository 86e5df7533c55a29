/*
 * Carries out the menu operations of a page on items that the page holds by number. Nearly every
 * function starts by resolving its item through `read_item_of` or `read_menu_of`, which also
 * refuse kinds that the operation does not suit. Operations that alter an item read and check
 * their other arguments first, then store the change, and finally call `changed` so that an
 * attached menu is shown anew. Menu bars and context menus go on to the application, a window or
 * the desktop. `answer_with` adapts each function to the operation table at the end.
 */
#include "platform/ipc/groups/menu/menu_group.hpp"

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>

#include "platform/core/accelerator.hpp"
#include "platform/core/application_core.hpp"
#include "platform/core/window.hpp"
#include "platform/ipc/groups/image/image_group.hpp"
#include "platform/ipc/groups/menu/menu_arguments.hpp"
#include "platform/lib/saturate.hpp"

namespace trellis {

namespace {

// An item of the calling page, with the page.
struct PageItem {
  // Kept beside the item because later steps need both: references and descriptors are resolved
  // against this page, and a refresh needs its application.
  CallingPage page;
  // A handle, not a copy: changing what it points at changes the item that menus and resources
  // share, even through a const PageItem.
  PageMenuHandle item;
};

// The item that the arguments "rid" and "kind" name, when it is of one of `kinds`.
std::expected<PageItem, Json> read_item_of(const CommandInvocation& invocation,
                                           std::span<const PageMenuKind> kinds) {
  auto page = calling_page(invocation);
  if (!page) return std::unexpected(page.error());
  auto item = read_menu_item(*page, invocation);
  if (!item) return std::unexpected(item.error());
  // `read_menu_item` has only confirmed that the number and the stated kind agree. This adds that
  // the operation makes sense for the kind, so that "is_checked" on a submenu, for example, is
  // refused.
  if (std::find(kinds.begin(), kinds.end(), (*item)->kind) == kinds.end()) {
    return std::unexpected(reject_command(
        fmt::format("command {} does not apply to a {}", invocation.name, kind_name((*item)->kind))));
  }
  return PageItem{std::move(*page), std::move(*item)};
}

// The menu or submenu that the argument "rid" names.
std::expected<PageItem, Json> read_menu_of(const CommandInvocation& invocation, PageMenuKind kind) {
  auto page = calling_page(invocation);
  if (!page) return std::unexpected(page.error());
  // No "kind" argument is read here: the operation itself fixes the kind, and an item of another
  // kind is refused by `item_of_kind`.
  const auto rid = read_command_argument<std::uint64_t>(invocation, invocation.name, "rid");
  if (!rid) return std::unexpected(rid.error());
  auto menu = item_of_kind(*page, *rid, kind);
  if (!menu) return std::unexpected(menu.error());
  return PageItem{std::move(*page), std::move(*menu)};
}

// These lists are the permissions of the operations by item kind. Adding a kind to one makes every
// operation that uses the list accept it, so its code must have a meaning for that kind.
constexpr std::array kContainers{PageMenuKind::menu, PageMenuKind::submenu};
// Leaves out top-level menus and predefined items, whose enabled state cannot be asked for or set
// through these operations.
constexpr std::array kStateful{PageMenuKind::item, PageMenuKind::check, PageMenuKind::icon, PageMenuKind::submenu};
// Matches the kinds for which `make_item_from_options` applies an accelerator; submenus are left
// out in both places.
constexpr std::array kWithAccelerator{PageMenuKind::item, PageMenuKind::check, PageMenuKind::icon};
constexpr std::array kWithText{PageMenuKind::menu,  PageMenuKind::submenu, PageMenuKind::item,
                               PageMenuKind::check, PageMenuKind::icon,    PageMenuKind::predefined};
constexpr std::array kChecks{PageMenuKind::check};
constexpr std::array kIcons{PageMenuKind::icon};

// Null, or the failure of showing the change where the item is attached.
CommandReply changed(const PageItem& changed_item) {
  // Called after the item has been altered, so a rejection from here concerns showing the change
  // and the item keeps its new state.
  if (auto shown = refresh_page_menu(changed_item.page.app, *changed_item.item); !shown) {
    return rejection(shown.error());
  }
  return Json(nullptr);
}

// Puts the items that the argument "items" names into the menu or submenu at
// `position` (its end when none). No item may hold the menu already.
CommandReply insert_at(const CommandInvocation& invocation, std::optional<std::uint64_t> position) {
  const auto container = read_item_of(invocation, kContainers);
  if (!container) return std::unexpected(container.error());
  const auto value = read_command_argument<Json>(invocation, invocation.name, "items");
  if (!value) return std::unexpected(value.error());
  const auto items = read_item_references(container->page, *value, invocation.name, "items");
  if (!items) return std::unexpected(items.error());
  // Every item is checked before any is inserted. A cycle would make walks through the submenus,
  // such as `find_by_id`, recurse without end.
  for (const auto& item : *items) {
    if (page_menu_contains(*item, *container->item)) {
      return std::unexpected(reject_command("a submenu cannot hold itself, nor a menu that holds it"));
    }
  }
  auto& held = container->item->items;
  // With three items held, position 3 appends, as does giving none, and position 4 is refused. The
  // check has to come before the iterator arithmetic below, which is undefined past the end.
  const std::uint64_t at = position.value_or(held.size());
  if (at > held.size()) {
    return std::unexpected(
        reject_command(fmt::format("position {} lies past the end of a menu of {} items", at, held.size())));
  }
  // The items go in as one block in their given order: prepending [A, B] to a menu of C gives A,
  // B, C, not B, A, C.
  held.insert(held.begin() + static_cast<std::ptrdiff_t>(at), items->begin(), items->end());
  return changed(*container);
}

// No position stands for the end, which is worked out only once the container is known.
CommandReply append(const CommandInvocation& invocation) { return insert_at(invocation, std::nullopt); }

CommandReply prepend(const CommandInvocation& invocation) { return insert_at(invocation, 0); }

CommandReply insert(const CommandInvocation& invocation) {
  // Read before the container is resolved, so a bad position is the first error a page sees from
  // this operation.
  const auto position = read_command_argument<std::uint64_t>(invocation, invocation.name, "position");
  if (!position) return std::unexpected(position.error());
  return insert_at(invocation, *position);
}

CommandReply remove(const CommandInvocation& invocation) {
  const auto container = read_item_of(invocation, kContainers);
  if (!container) return std::unexpected(container.error());
  const auto value = read_command_argument<Json>(invocation, invocation.name, "item");
  if (!value) return std::unexpected(value.error());
  const auto item = read_item_reference(container->page, *value, invocation.name, "item");
  if (!item) return std::unexpected(item.error());
  auto& held = container->item->items;
  // Compares handles, so it looks for this very item and not for one with an equal id or text.
  // Only direct children are searched, and only the first occurrence is removed.
  const auto found = std::find(held.begin(), held.end(), *item);
  if (found == held.end()) {
    // Indexing the value is allowed here because `read_item_reference` has already confirmed an
    // array of two elements.
    return std::unexpected(
        reject_command(fmt::format("resource {} is not an item of this menu", (*value)[0].dump())));
  }
  held.erase(found);
  return changed(*container);
}

CommandReply remove_at(const CommandInvocation& invocation) {
  const auto container = read_item_of(invocation, kContainers);
  if (!container) return std::unexpected(container.error());
  const auto position = read_command_argument<std::uint64_t>(invocation, invocation.name, "position");
  if (!position) return std::unexpected(position.error());
  auto& held = container->item->items;
  // Unlike "insert", a position past the end is no error: removing at 3 from a menu of three items
  // changes nothing and answers null.
  if (*position >= held.size()) return Json(nullptr);
  // Copies the handle before the erase, which keeps the item alive for the descriptor that is
  // answered below.
  const auto removed = held[*position];
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(*position));
  // When the refresh fails its rejection is the answer, and the page does not receive the
  // descriptor of the removed item.
  if (auto shown = changed(*container); !shown) return shown;
  return item_descriptor(container->page, removed);
}

CommandReply items(const CommandInvocation& invocation) {
  const auto container = read_item_of(invocation, kContainers);
  if (!container) return std::unexpected(container.error());
  Json descriptors = Json::array();
  // Direct children only, in menu order. An item that the page holds under no number yet gets one
  // here, so that the page can refer to it afterwards.
  for (const auto& item : container->item->items) descriptors.push_back(item_descriptor(container->page, item));
  return descriptors;
}

// The first item with `id`, depth first through the submenus.
PageMenuHandle find_by_id(const PageMenuItem& container, std::string_view id) {
  // The container itself is never a match. In a menu of [File [Save], Save] with equal ids on both
  // Save items, the one inside File is found, since each submenu is searched before the next
  // sibling.
  for (const auto& item : container.items) {
    if (item->id == id) return item;
    if (auto inner = find_by_id(*item, id)) return inner;
  }
  return nullptr;
}

CommandReply get(const CommandInvocation& invocation) {
  const auto container = read_item_of(invocation, kContainers);
  if (!container) return std::unexpected(container.error());
  const auto id = read_command_argument<std::string>(invocation, invocation.name, "id");
  if (!id) return std::unexpected(id.error());
  const auto found = find_by_id(*container->item, *id);
  // An unknown id is answered with null and not refused, so a page can use this operation to test
  // for an item.
  return found ? item_descriptor(container->page, found) : Json(nullptr);
}

// The window that the argument `key` names by its label, or the page's own.
std::expected<WindowId, Json> read_window(const CallingPage& page, const CommandInvocation& invocation,
                                          std::string_view key) {
  const auto label = read_command_argument<std::optional<std::string>>(invocation, invocation.name, key);
  if (!label) return std::unexpected(label.error());
  // Leaving the label out is the usual case of a page acting on itself; a label that matches no
  // window is an error and does not fall back to the page's window.
  if (!*label) return page.window;
  if (const auto window = find_window(page.app, **label)) return window->id();
  return std::unexpected(reject_command(fmt::format("no window is labelled \"{}\"", **label)));
}

// {"type": "Logical" or "Physical", "x": number, "y": number}, or null.
std::expected<std::optional<Position>, Json> read_position(const CommandInvocation& invocation,
                                                           std::string_view key) {
  const auto value = read_command_argument<std::optional<Json>>(invocation, invocation.name, key);
  if (!value) return std::unexpected(value.error());
  // A position that was left out and one given as null both mean that no position was chosen.
  if (!*value || (*value)->is_null()) return std::optional<Position>();
  const auto type = read_argument_member<std::string>(**value, invocation.name, key, "type");
  const auto x = read_argument_member<double>(**value, invocation.name, key, "x");
  const auto y = read_argument_member<double>(**value, invocation.name, key, "y");
  // All three members are read before the checks, so the order here decides which error is
  // reported: type, then x, then y.
  if (!type) return std::unexpected(type.error());
  if (!x) return std::unexpected(x.error());
  if (!y) return std::unexpected(y.error());
  // Logical coordinates keep their fractions. Physical ones are whole pixels, and JSON numbers can
  // exceed 32 bits, where a plain cast would be undefined, so they go through the saturating
  // conversion.
  if (*type == "Logical") return std::optional<Position>(LogicalPosition{*x, *y});
  if (*type == "Physical") {
    return std::optional<Position>(PhysicalPosition{saturate_to_int32(*x), saturate_to_int32(*y)});
  }
  return std::unexpected(reject_command(
      fmt::format("invalid args `{}` for command `{}`: unknown variant `{}`, expected `Logical` or `Physical`",
                  key, invocation.name, *type)));
}

CommandReply popup(const CommandInvocation& invocation) {
  const auto menu = read_item_of(invocation, kContainers);
  if (!menu) return std::unexpected(menu.error());
  // The window may be another one than the page's own, but the menu is always looked up among the
  // calling page's resources.
  const auto window = read_window(menu->page, invocation, "window");
  if (!window) return std::unexpected(window.error());
  const auto at = read_position(invocation, "at");
  if (!at) return std::unexpected(at.error());
  auto& desktop = *menu->page.app.core().desktop;
  // The desktop gets a layout built from the item at this moment, together with the position, or
  // none when the page gave none.
  if (auto shown = desktop.popup_context_menu(*window, page_menu_layout(*menu->item), *at); !shown) {
    return rejection(shown.error());
  }
  return Json(nullptr);
}

// A replaced menu bar is answered only to the page that made it.
Json replaced_descriptor(const CallingPage& page, const PageMenuHandle& replaced) {
  // No menu bar may have been set before, so the handle can be null. Describing another page's
  // menu would give this page a number for it, because `item_descriptor` works with the window of
  // the page it is passed.
  if (!replaced || replaced->page != page.window) return Json(nullptr);
  return item_descriptor(page, replaced);
}

CommandReply set_as_app_menu(const CommandInvocation& invocation) {
  const auto menu = read_menu_of(invocation, PageMenuKind::menu);
  if (!menu) return std::unexpected(menu.error());
  // The result holds two answers in one: an error when the menu could not be set, otherwise the
  // handle of the earlier menu bar, which may be null.
  const auto replaced = set_app_menu(menu->page.app, menu->item);
  if (!replaced) return rejection(replaced.error());
  return replaced_descriptor(menu->page, *replaced);
}

CommandReply set_as_window_menu(const CommandInvocation& invocation) {
  const auto menu = read_menu_of(invocation, PageMenuKind::menu);
  if (!menu) return std::unexpected(menu.error());
  // Resolved before anything is set, so a wrong label leaves the window's present menu bar in
  // place.
  const auto window = read_window(menu->page, invocation, "window");
  if (!window) return std::unexpected(window.error());
  const auto replaced = set_window_menu(menu->page.app, *window, menu->item);
  if (!replaced) return rejection(replaced.error());
  return replaced_descriptor(menu->page, *replaced);
}

// The application menus of another desktop: this one has none.
CommandReply set_as_nsapp_menu(const CommandInvocation& invocation) {
  // The argument is still resolved, so a wrong number or an item that is no submenu is refused; a
  // correct call then answers null and changes nothing.
  const auto submenu = read_menu_of(invocation, PageMenuKind::submenu);
  if (!submenu) return std::unexpected(submenu.error());
  return Json(nullptr);
}

CommandReply text(const CommandInvocation& invocation) {
  // Every kind has a text, so the list refuses none; for a separator that was given no text the
  // answer is an empty string.
  const auto item = read_item_of(invocation, kWithText);
  if (!item) return std::unexpected(item.error());
  return Json(item->item->text);
}

CommandReply set_text(const CommandInvocation& invocation) {
  const auto item = read_item_of(invocation, kWithText);
  if (!item) return std::unexpected(item.error());
  auto value = read_command_argument<std::string>(invocation, invocation.name, "text");
  if (!value) return std::unexpected(value.error());
  // For a predefined item this changes only the label; its editing command and accelerator stay as
  // they were.
  item->item->text = std::move(*value);
  return changed(*item);
}

CommandReply is_enabled(const CommandInvocation& invocation) {
  const auto item = read_item_of(invocation, kStateful);
  if (!item) return std::unexpected(item.error());
  return Json(item->item->enabled);
}

CommandReply set_enabled(const CommandInvocation& invocation) {
  // As with the other setters, the item is resolved before the new value is read, so a wrong kind
  // is reported ahead of a bad value.
  const auto item = read_item_of(invocation, kStateful);
  if (!item) return std::unexpected(item.error());
  const auto enabled = read_command_argument<bool>(invocation, invocation.name, "enabled");
  if (!enabled) return std::unexpected(enabled.error());
  item->item->enabled = *enabled;
  return changed(*item);
}

CommandReply set_accelerator(const CommandInvocation& invocation) {
  const auto item = read_item_of(invocation, kWithAccelerator);
  if (!item) return std::unexpected(item.error());
  const auto text = read_command_argument<std::optional<std::string>>(invocation, invocation.name, "accelerator");
  if (!text) return std::unexpected(text.error());
  // Stays empty when the page passes null, and storing it empty removes the item's accelerator.
  std::optional<Accelerator> accelerator;
  if (*text) {
    auto parsed = parse_accelerator(**text);
    // Returns before the item is touched, so a text that cannot be parsed leaves the earlier
    // accelerator in force.
    if (!parsed) return rejection(parsed.error());
    accelerator = std::move(*parsed);
  }
  item->item->accelerator = std::move(accelerator);
  return changed(*item);
}

CommandReply is_checked(const CommandInvocation& invocation) {
  const auto item = read_item_of(invocation, kChecks);
  if (!item) return std::unexpected(item.error());
  return Json(item->item->checked);
}

CommandReply set_checked(const CommandInvocation& invocation) {
  const auto item = read_item_of(invocation, kChecks);
  if (!item) return std::unexpected(item.error());
  const auto checked = read_command_argument<bool>(invocation, invocation.name, "checked");
  if (!checked) return std::unexpected(checked.error());
  item->item->checked = *checked;
  return changed(*item);
}

CommandReply set_icon(const CommandInvocation& invocation) {
  const auto item = read_item_of(invocation, kIcons);
  if (!item) return std::unexpected(item.error());
  const auto value = read_command_argument<Json>(invocation, invocation.name, "icon");
  if (!value) return std::unexpected(value.error());
  // A null icon gives an empty optional, which clears the item's icon when it is stored. A number,
  // a path or file bytes replace it, and a failure to load leaves the old icon.
  auto icon = read_image_value(item->page, *value, invocation.name, "icon");
  if (!icon) return std::unexpected(icon.error());
  item->item->icon = std::move(*icon);
  return changed(*item);
}

CommandReply new_item(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto kind = read_command_argument<Json>(invocation, invocation.name, "kind");
  const auto options = read_options(invocation);
  // Optional: an item without a handler is made all the same, with an empty channel.
  const auto channel = read_command_argument<std::optional<std::uint64_t>>(invocation, invocation.name, "handler");
  if (!page) return std::unexpected(page.error());
  if (!kind) return std::unexpected(kind.error());
  if (!options) return std::unexpected(options.error());
  if (!channel) return std::unexpected(channel.error());
  // The kind has to be known before the options are read, because it decides which of them are
  // required.
  const auto wanted = read_kind_value(*kind, invocation.name, "kind");
  if (!wanted) return std::unexpected(wanted.error());
  auto item = make_item_from_options(*page, *wanted, *options, invocation.name);
  if (!item) return std::unexpected(item.error());
  (*item)->channel = *channel;
  // The item enters the page's resources only after its kind, options and references have all
  // proved valid, so a refused "new" leaves no number behind.
  const auto rid = page->app.core().pages.resources.add(page->window, *item);
  return Json{{"rid", rid}, {"id", (*item)->id}};
}

CommandReply create_default(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  if (!page) return std::unexpected(page.error());
  auto menu = make_default_menu(*page);
  // Only the menu itself is numbered. Its "Edit" submenu and the items inside get numbers when
  // "items" or "get" first describes them to the page.
  const auto rid = page->app.core().pages.resources.add(page->window, menu);
  return Json{{"rid", rid}, {"id", menu->id}};
}

// The two operations ending in "_for_nsapp" share one function. The count is part of the type: if
// it were larger than the number of rows, the remaining entries would be empty ones without a
// function.
constexpr std::array<NamedOperation, 22> kOperations{{
    {"append", &answer_with<append>},
    {"create_default", &answer_with<create_default>},
    {"get", &answer_with<get>},
    {"insert", &answer_with<insert>},
    {"is_checked", &answer_with<is_checked>},
    {"is_enabled", &answer_with<is_enabled>},
    {"items", &answer_with<items>},
    {"new", &answer_with<new_item>},
    {"popup", &answer_with<popup>},
    {"prepend", &answer_with<prepend>},
    {"remove", &answer_with<remove>},
    {"remove_at", &answer_with<remove_at>},
    {"set_accelerator", &answer_with<set_accelerator>},
    {"set_as_app_menu", &answer_with<set_as_app_menu>},
    {"set_as_help_menu_for_nsapp", &answer_with<set_as_nsapp_menu>},
    {"set_as_window_menu", &answer_with<set_as_window_menu>},
    {"set_as_windows_menu_for_nsapp", &answer_with<set_as_nsapp_menu>},
    {"set_checked", &answer_with<set_checked>},
    {"set_enabled", &answer_with<set_enabled>},
    {"set_icon", &answer_with<set_icon>},
    {"set_text", &answer_with<set_text>},
    {"text", &answer_with<text>},
}};

}  // namespace

std::span<const NamedOperation> menu_operations() { return kOperations; }

}  // namespace trellis

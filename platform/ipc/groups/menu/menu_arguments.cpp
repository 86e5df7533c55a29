/*
 * Translates between the JSON of the menu operations and the menu items held in memory. References
 * are resolved in steps: a number and a kind are read, `item_of_kind` finds the resource and
 * checks that the kind agrees, and `item_descriptor` goes the other way for answers.
 * `make_item_from_options` builds a new item by reading all the options first and then applying
 * those that its kind uses. Predefined items come from one fixed table, which the default menu
 * uses too.
 */
#include "platform/ipc/groups/menu/menu_arguments.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/core/accelerator.hpp"
#include "platform/core/application_core.hpp"
#include "platform/ipc/groups/image/image_group.hpp"

namespace trellis {

namespace {

// Read in both directions, by `kind_name` and `read_kind_value`, so each name and each kind may
// stand here only once. The names are also written out in the error text of `read_kind_value`,
// which has to follow any change.
constexpr std::array<std::pair<std::string_view, PageMenuKind>, 6> kKinds{{
    {"Menu", PageMenuKind::menu},
    {"MenuItem", PageMenuKind::item},
    {"Predefined", PageMenuKind::predefined},
    {"Submenu", PageMenuKind::submenu},
    {"Check", PageMenuKind::check},
    {"Icon", PageMenuKind::icon},
}};

// The predefined items there are on this desktop: a separator, and the
// editing commands that the web view of the page carries out.
struct Predefined {
  std::string_view name;
  // None for the separator, which carries out nothing.
  std::optional<EditingCommand> command;
  std::string_view text;
  std::uint8_t modifiers;
  // Empty when the item has no accelerator; `make_predefined` then leaves the item's accelerator
  // alone and `modifiers` is not looked at.
  std::string_view key;
};

constexpr auto kControl = static_cast<std::uint8_t>(Modifier::control);
constexpr auto kShift = static_cast<std::uint8_t>(Modifier::shift);

// The modifiers are flags joined with a bitwise or: Undo is Control+Z and Redo is Control+Shift+Z,
// so the two differ only in the flags.
constexpr std::array<Predefined, 7> kPredefined{{
    {"Separator", std::nullopt, "", 0, ""},
    {"Undo", EditingCommand::undo, "Undo", kControl, "Z"},
    {"Redo", EditingCommand::redo, "Redo", kControl | kShift, "Z"},
    {"Cut", EditingCommand::cut, "Cut", kControl, "X"},
    {"Copy", EditingCommand::copy, "Copy", kControl, "C"},
    {"Paste", EditingCommand::paste, "Paste", kControl, "V"},
    {"SelectAll", EditingCommand::select_all, "Select All", kControl, "A"},
}};

// The pointer refers to the static table, so it stays valid for the whole run. Names are compared
// exactly, and an unknown one gives null.
const Predefined* find_predefined(std::string_view name) {
  for (const auto& predefined : kPredefined) {
    if (predefined.name == name) return &predefined;
  }
  return nullptr;
}

void make_predefined(PageMenuItem& item, const Predefined& predefined) {
  item.editing = predefined.command;
  item.text = std::string(predefined.text);
  if (!predefined.key.empty()) item.accelerator = Accelerator{predefined.modifiers, std::string(predefined.key)};
}

// The predefined item that `item` names: a name, or {NAME: object} for the
// items that take metadata.
std::expected<const Predefined*, Json> read_predefined(const Json& item, std::string_view command) {
  // Both "Copy" and {"Copy": {}} give the name "Copy". Only the key of the object is used; the
  // metadata under it is not read. An object with two keys is refused, as it would not say which
  // item is meant.
  std::string name;
  if (item.is_string()) {
    name = item.get<std::string>();
  } else if (item.is_object() && item.size() == 1) {
    name = item.begin().key();
  } else {
    return std::unexpected(reject_command(fmt::format(
        "invalid args `options` for command `{}`: expected the predefined item as a string or {{name: object}}",
        command)));
  }
  if (const auto* predefined = find_predefined(name)) return predefined;
  return std::unexpected(
      reject_command(fmt::format("the predefined menu item {} is not available on this desktop", name)));
}

}  // namespace

std::string_view kind_name(PageMenuKind kind) {
  for (const auto& [name, known] : kKinds) {
    if (known == kind) return name;
  }
  // Reached only for a kind that has no row in the table.
  return "MenuItem";
}

std::expected<PageMenuKind, Json> read_kind_value(const Json& value, std::string_view command,
                                                  std::string_view key) {
  auto name = read_argument_value<std::string>(value, command, key);
  if (!name) return std::unexpected(name.error());
  // The comparison is exact, so "menuitem" is refused although "MenuItem" is known.
  for (const auto& [known, kind] : kKinds) {
    if (known == *name) return kind;
  }
  return std::unexpected(reject_command(fmt::format(
      "invalid args `{}` for command `{}`: unknown variant `{}`, expected one of `Menu`, `MenuItem`, "
      "`Predefined`, `Submenu`, `Check`, `Icon`",
      key, command, *name)));
}

std::expected<PageMenuHandle, Json> item_of_kind(const CallingPage& page, ResourceId rid, PageMenuKind kind) {
  auto item = resource_as<PageMenuHandle>(page, rid, "a menu item");
  if (!item) return item;
  // The page states the kind along with the number, so a number that now belongs to another sort
  // of item is caught here and not changed by mistake.
  if ((*item)->kind != kind) {
    return std::unexpected(reject_command(fmt::format("resource {} is not a {}", rid, kind_name(kind))));
  }
  return item;
}

std::expected<PageMenuHandle, Json> read_menu_item(const CallingPage& page, const CommandInvocation& invocation) {
  // Both arguments are read before either is checked, and the number's error is the one reported
  // when both are bad.
  const auto rid = read_command_argument<std::uint64_t>(invocation, invocation.name, "rid");
  const auto kind = read_command_argument<Json>(invocation, invocation.name, "kind");
  if (!rid) return std::unexpected(rid.error());
  if (!kind) return std::unexpected(kind.error());
  const auto wanted = read_kind_value(*kind, invocation.name, "kind");
  if (!wanted) return std::unexpected(wanted.error());
  return item_of_kind(page, *rid, *wanted);
}

std::expected<PageMenuHandle, Json> read_item_reference(const CallingPage& page, const Json& value,
                                                        std::string_view command, std::string_view key) {
  // The size is tested before the elements are touched. [5, "Submenu"] passes; [5], ["5",
  // "Submenu"] and [5, "Submenu", 1] do not.
  if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer()) {
    return std::unexpected(reject_command(
        fmt::format("invalid args `{}` for command `{}`: expected an item reference [rid, kind]", key, command)));
  }
  const auto rid = read_argument_value<std::uint64_t>(value[0], command, key);
  if (!rid) return std::unexpected(rid.error());
  const auto kind = read_kind_value(value[1], command, key);
  if (!kind) return std::unexpected(kind.error());
  return item_of_kind(page, *rid, *kind);
}

std::expected<std::vector<PageMenuHandle>, Json> read_item_references(const CallingPage& page, const Json& value,
                                                                       std::string_view command,
                                                                       std::string_view key) {
  if (!value.is_array()) {
    return std::unexpected(reject_command(
        fmt::format("invalid args `{}` for command `{}`: expected a list of item references", key, command)));
  }
  // All or nothing: one bad reference fails the whole list, so a caller never gets part of it.
  // Order is kept, and an item that is named twice appears twice.
  std::vector<PageMenuHandle> items;
  for (const auto& reference : value) {
    auto item = read_item_reference(page, reference, command, key);
    if (!item) return std::unexpected(item.error());
    // `item_of_kind` accepts a top-level menu when the reference says "Menu", so this rule has to
    // be applied separately.
    if ((*item)->kind == PageMenuKind::menu) {
      return std::unexpected(reject_command("a Menu cannot be an item of another menu"));
    }
    items.push_back(std::move(*item));
  }
  return items;
}

Json item_descriptor(const CallingPage& page, const PageMenuHandle& item) {
  const auto rid = page.app.core().pages.resources.number_of(page.window, item);
  return Json{{"rid", rid}, {"kind", kind_name(item->kind)}, {"id", item->id}};
}

std::expected<PageMenuHandle, Json> make_item_from_options(const CallingPage& page, PageMenuKind kind,
                                                           const Json& options, std::string_view command) {
  // The reader notes a failure in `failure` and the reads carry on, which lets all the options be
  // fetched in a row with one check at the end.
  OptionsReader read{options, command, std::nullopt};
  const auto id = read.read<std::optional<std::string>>("id");
  // Only menus and predefined items go without a text.
  std::optional<std::string> text;
  if (kind != PageMenuKind::menu && kind != PageMenuKind::predefined) {
    text = read.read<std::string>("text");
  } else if (auto given = read.read<std::optional<std::string>>("text")) {
    text = std::move(*given);
  }
  const auto enabled = read.read<std::optional<bool>>("enabled");
  const auto accelerator = read.read<std::optional<std::string>>("accelerator");
  const auto checked = read.read<std::optional<bool>>("checked");
  const auto icon = read.read<std::optional<Json>>("icon");
  const auto items = read.read<std::optional<Json>>("items");
  // Required for a predefined item and not even looked at for the other kinds, so a stray "item"
  // option does no harm to them.
  const auto predefined_item = kind == PageMenuKind::predefined ? read.read<Json>("item") : std::optional<Json>();
  // Must come before any use of the values. The outer optional of each is dereferenced below
  // without a further check; the inner one still tells whether the page gave the option.
  if (read.failure) return std::unexpected(std::move(*read.failure));

  auto item = make_page_menu_item(page.app, page.window, kind);
  // Without an id from the page the item's own key, written as a decimal string, takes its place,
  // so every item made here has an id.
  item->id = id->value_or(std::to_string(item->key));
  if (text) item->text = *text;
  item->enabled = enabled->value_or(true);
  if (kind == PageMenuKind::predefined) {
    const auto predefined = read_predefined(*predefined_item, command);
    if (!predefined) return std::unexpected(predefined.error());
    // Overwrites the text that was set above, which is why the page's text is applied a second
    // time below. This branch returns early, so "accelerator", "checked", "icon" and "items" have
    // no effect on a predefined item.
    make_predefined(*item, **predefined);
    // A text of its own replaces the usual one.
    if (text) item->text = *text;
    return item;
  }
  // An accelerator given for a menu or submenu is ignored and not parsed, so even a malformed one
  // is no error there.
  if (*accelerator && (kind == PageMenuKind::item || kind == PageMenuKind::check || kind == PageMenuKind::icon)) {
    auto parsed = parse_accelerator(**accelerator);
    if (!parsed) return rejection(parsed.error());
    item->accelerator = std::move(*parsed);
  }
  if (kind == PageMenuKind::check) item->checked = checked->value_or(false);
  if (kind == PageMenuKind::icon && *icon) {
    // Errors name "options" because that is the command's argument; the icon is only a member of
    // it.
    auto image = read_image_value(page, **icon, command, "options");
    if (!image) return std::unexpected(image.error());
    item->icon = std::move(*image);
  }
  // The children must already exist as resources of the page, since they are given as references
  // and not as nested options.
  if ((kind == PageMenuKind::menu || kind == PageMenuKind::submenu) && *items) {
    auto held = read_item_references(page, **items, command, "options");
    if (!held) return std::unexpected(held.error());
    item->items = std::move(*held);
  }
  return item;
}

// Builds a menu that holds one submenu, which holds the predefined items. Nothing is registered as
// a resource here; the caller does that for the menu it gets back.
PageMenuHandle make_default_menu(const CallingPage& page) {
  auto edit = make_page_menu_item(page.app, page.window, PageMenuKind::submenu);
  edit->id = std::to_string(edit->key);
  edit->text = "Edit";
  for (const char* name : {"Undo", "Redo", "Separator", "Cut", "Copy", "Paste", "SelectAll"}) {
    auto item = make_page_menu_item(page.app, page.window, PageMenuKind::predefined);
    item->id = std::to_string(item->key);
    // The lookup is dereferenced unchecked, so each name in the list above has to be a row of
    // `kPredefined`.
    make_predefined(*item, *find_predefined(name));
    edit->items.push_back(std::move(item));
  }
  auto menu = make_page_menu_item(page.app, page.window, PageMenuKind::menu);
  menu->id = std::to_string(menu->key);
  menu->items.push_back(std::move(edit));
  return menu;
}

}  // namespace trellis

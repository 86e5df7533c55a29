#include "platform/ipc/groups/tray/tray_group.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/core/application_core.hpp"
#include "platform/core/page_trays.hpp"
#include "platform/ipc/groups/image/image_group.hpp"
#include "platform/ipc/groups/menu/menu_arguments.hpp"

namespace trellis {

namespace {

// A tray icon that the calling page holds a number of.
struct PageTray {
  CallingPage page;
  std::string id;
};

std::expected<PageTray, Json> read_tray(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  if (!page) return std::unexpected(page.error());
  auto tray = read_resource_as<PageTrayIcon>(*page, invocation, "a tray icon");
  if (!tray) return std::unexpected(tray.error());
  return PageTray{std::move(*page), std::move(tray->id)};
}

// The menu of a tray icon: a menu or submenu that the page made, or none.
std::expected<PageMenuHandle, Json> read_tray_menu(const CallingPage& page, const Json& value,
                                                   std::string_view command, std::string_view key) {
  if (value.is_null()) return nullptr;
  auto menu = read_item_reference(page, value, command, key);
  if (!menu) return menu;
  if ((*menu)->kind != PageMenuKind::menu && (*menu)->kind != PageMenuKind::submenu) {
    return std::unexpected(reject_command("the menu of a tray icon is a Menu or a Submenu"));
  }
  return menu;
}

CommandReply shown(const Status& status) {
  if (!status) return rejection(status.error());
  return Json(nullptr);
}

// Reads the argument `key` of the calling page's tray icon and shows what
// `apply` makes of it.
template <class T, class Apply>
CommandReply change_with(const CommandInvocation& invocation, std::string_view key, Apply apply) {
  const auto tray = read_tray(invocation);
  if (!tray) return std::unexpected(tray.error());
  auto value = read_command_argument<T>(invocation, invocation.name, key);
  if (!value) return std::unexpected(value.error());
  return shown(change_tray(tray->page.app, tray->id, [&](TrayOptions& options) { apply(options, *value); }));
}

CommandReply set_icon(const CommandInvocation& invocation) {
  const auto tray = read_tray(invocation);
  if (!tray) return std::unexpected(tray.error());
  const auto value = read_command_argument<Json>(invocation, invocation.name, "icon");
  if (!value) return std::unexpected(value.error());
  auto icon = read_image_value(tray->page, *value, invocation.name, "icon");
  if (!icon) return std::unexpected(icon.error());
  return shown(
      change_tray(tray->page.app, tray->id, [&](TrayOptions& options) { options.icon = std::move(*icon); }));
}

CommandReply new_tray(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto options = read_options(invocation);
  const auto channel = read_command_argument<std::uint64_t>(invocation, invocation.name, "handler");
  if (!page) return std::unexpected(page.error());
  if (!options) return std::unexpected(options.error());
  if (!channel) return std::unexpected(channel.error());
  const auto& command = invocation.name;
  OptionsReader read{*options, command, std::nullopt};
  const auto id = read.read<std::optional<std::string>>("id");
  const auto icon = read.read<std::optional<Json>>("icon");
  const auto menu = read.read<std::optional<Json>>("menu");
  auto tooltip = read.read<std::optional<std::string>>("tooltip");
  auto title = read.read<std::optional<std::string>>("title");
  auto directory = read.read<std::optional<std::string>>("tempDirPath");
  // A template image belongs to another desktop; the flag is read, not used.
  (void)read.read<std::optional<bool>>("iconAsTemplate");
  const auto on_left = read.read<std::optional<bool>>("showMenuOnLeftClick");
  const auto on_right = read.read<std::optional<bool>>("showMenuOnRightClick");
  if (read.failure) return std::unexpected(std::move(*read.failure));

  TrayOptions tray;
  tray.id = id->value_or(unused_tray_id(page->app));
  if (*icon) {
    auto image = read_image_value(*page, **icon, command, "options");
    if (!image) return std::unexpected(image.error());
    tray.icon = std::move(*image);
  }
  PageMenuHandle tray_menu;
  if (*menu) {
    auto found = read_tray_menu(*page, **menu, command, "options");
    if (!found) return std::unexpected(found.error());
    tray_menu = std::move(*found);
  }
  tray.tooltip = std::move(*tooltip);
  tray.title = std::move(*title);
  tray.icon_directory = std::move(*directory);
  tray.menu_on_left_click = on_left->value_or(true);
  tray.menu_on_right_click = on_right->value_or(true);
  const std::string made = tray.id;
  auto built = create_page_tray(page->app, page->window, std::move(tray), std::move(tray_menu), *channel);
  if (!built) return rejection(built.error());
  const auto rid = page->app.core().pages.resources.add(page->window, PageTrayIcon{made});
  return Json{{"rid", rid}, {"id", made}};
}

// Only the page's own icons and the program's are found.
CommandReply get_by_id(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto id = read_command_argument<std::string>(invocation, invocation.name, "id");
  if (!page) return std::unexpected(page.error());
  if (!id) return std::unexpected(id.error());
  const auto* tray = find_tray(page->app, *id);
  if (!tray || (tray->page && *tray->page != page->window)) return Json(nullptr);
  return Json(page->app.core().pages.resources.number_of(page->window, PageTrayIcon{*id}));
}

// The program's own icon stays; an icon that the page did not make is none
// of its business.
CommandReply remove_by_id(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto id = read_command_argument<std::string>(invocation, invocation.name, "id");
  if (!page) return std::unexpected(page.error());
  if (!id) return std::unexpected(id.error());
  const auto* tray = find_tray(page->app, *id);
  if (tray && !tray->page) {
    return std::unexpected(
        reject_command(fmt::format("the tray icon \"{}\" is the program's own and stays", *id)));
  }
  if (!tray || *tray->page != page->window) return Json(nullptr);
  if (auto removed = remove_page_tray(page->app, page->window, *id); !removed) {
    return rejection(removed.error());
  }
  page->app.core().pages.resources.close_tray(page->window, *id);
  return Json(nullptr);
}

CommandReply set_menu(const CommandInvocation& invocation) {
  const auto tray = read_tray(invocation);
  if (!tray) return std::unexpected(tray.error());
  const auto value = read_command_argument<Json>(invocation, invocation.name, "menu");
  if (!value) return std::unexpected(value.error());
  auto menu = read_tray_menu(tray->page, *value, invocation.name, "menu");
  if (!menu) return std::unexpected(menu.error());
  return shown(set_tray_page_menu(tray->page.app, tray->id, std::move(*menu)));
}

CommandReply set_tooltip(const CommandInvocation& invocation) {
  return change_with<std::optional<std::string>>(invocation, "tooltip",
                                                 [](TrayOptions& options, std::optional<std::string> tooltip) {
                                                   options.tooltip = std::move(tooltip);
                                                 });
}

CommandReply set_title(const CommandInvocation& invocation) {
  return change_with<std::optional<std::string>>(invocation, "title",
                                                 [](TrayOptions& options, std::optional<std::string> title) {
                                                   options.title = std::move(title);
                                                 });
}

CommandReply set_visible(const CommandInvocation& invocation) {
  return change_with<bool>(invocation, "visible",
                           [](TrayOptions& options, bool visible) { options.visible = visible; });
}

CommandReply set_temp_dir_path(const CommandInvocation& invocation) {
  return change_with<std::optional<std::string>>(invocation, "path",
                                                 [](TrayOptions& options, std::optional<std::string> path) {
                                                   options.icon_directory = std::move(path);
                                                 });
}

CommandReply set_show_menu_on_left_click(const CommandInvocation& invocation) {
  return change_with<bool>(invocation, "onLeft",
                           [](TrayOptions& options, bool on_left) { options.menu_on_left_click = on_left; });
}

CommandReply set_show_menu_on_right_click(const CommandInvocation& invocation) {
  return change_with<bool>(invocation, "onRight",
                           [](TrayOptions& options, bool on_right) { options.menu_on_right_click = on_right; });
}

CommandReply show_menu(const CommandInvocation& invocation) {
  const auto tray = read_tray(invocation);
  if (!tray) return std::unexpected(tray.error());
  return shown(tray->page.app.core().desktop->show_tray_menu(tray->id));
}

// Template images and the named images of another desktop have no
// counterpart here: the flag and the name are read and change nothing.
CommandReply set_icon_as_template(const CommandInvocation& invocation) {
  const auto tray = read_tray(invocation);
  if (!tray) return std::unexpected(tray.error());
  const auto as_template = read_command_argument<bool>(invocation, invocation.name, "asTemplate");
  if (!as_template) return std::unexpected(as_template.error());
  return Json(nullptr);
}

CommandReply set_native_icon(const CommandInvocation& invocation) {
  const auto tray = read_tray(invocation);
  if (!tray) return std::unexpected(tray.error());
  const auto name = read_command_argument<std::optional<std::string>>(invocation, invocation.name, "name");
  if (!name) return std::unexpected(name.error());
  return Json(nullptr);
}

// The image is shown as any other; only its use as a template is another
// desktop's.
CommandReply set_icon_templated(const CommandInvocation& invocation) { return set_icon(invocation); }

CommandReply set_icon_with_as_template(const CommandInvocation& invocation) {
  const auto as_template = read_command_argument<bool>(invocation, invocation.name, "asTemplate");
  if (!as_template) return std::unexpected(as_template.error());
  return set_icon(invocation);
}

constexpr std::array<NamedOperation, 16> kOperations{{
    {"get_by_id", &answer_with<get_by_id>},
    {"new", &answer_with<new_tray>},
    {"remove_by_id", &answer_with<remove_by_id>},
    {"set_icon", &answer_with<set_icon>},
    {"set_icon_as_template", &answer_with<set_icon_as_template>},
    {"set_icon_templated", &answer_with<set_icon_templated>},
    {"set_icon_with_as_template", &answer_with<set_icon_with_as_template>},
    {"set_menu", &answer_with<set_menu>},
    {"set_native_icon", &answer_with<set_native_icon>},
    {"set_show_menu_on_left_click", &answer_with<set_show_menu_on_left_click>},
    {"set_show_menu_on_right_click", &answer_with<set_show_menu_on_right_click>},
    {"set_temp_dir_path", &answer_with<set_temp_dir_path>},
    {"set_title", &answer_with<set_title>},
    {"set_tooltip", &answer_with<set_tooltip>},
    {"set_visible", &answer_with<set_visible>},
    {"show_menu", &answer_with<show_menu>},
}};

}  // namespace

std::span<const NamedOperation> tray_operations() { return kOperations; }

}  // namespace trellis

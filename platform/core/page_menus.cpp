#include "platform/core/page_menus.hpp"

#include "platform/core/application_core.hpp"
#include "platform/core/page_channels.hpp"
#include "platform/core/page_trays.hpp"

namespace trellis {

namespace {

MenuLayoutEntry layout_entry(const PageMenuItem& item) {
  if (item.kind == PageMenuKind::predefined && !item.editing) return MenuLayoutSeparator{};
  MenuItemOptions options;
  options.id = item.id;
  options.text = item.text;
  options.enabled = item.enabled;
  options.accelerator = item.accelerator;
  options.page_item = item.key;
  if (item.kind == PageMenuKind::check) options.checked = item.checked;
  if (item.kind == PageMenuKind::icon) options.icon = item.icon;
  if (item.kind == PageMenuKind::submenu) {
    options.submenu = std::make_shared<const MenuLayout>(page_menu_layout(item));
  }
  return options;
}

// The menu bar that `window` shows: its own, else the application's.
PageMenuHandle shown_menu_bar(const MenuState& menus, WindowId window) {
  if (const auto it = menus.window_menus.find(window); it != menus.window_menus.end()) return it->second;
  return menus.app_menu;
}

Status show_menu_bar(ApplicationCore& core, WindowId window) {
  const auto menu = shown_menu_bar(core.pages.menus, window);
  return core.desktop->set_window_menu(
      window, menu ? std::optional<MenuLayout>(page_menu_layout(*menu)) : std::nullopt);
}

void keep_first_failure(Status& first, Status next) {
  if (first && !next) first = std::move(next);
}

}  // namespace

PageMenuHandle make_page_menu_item(const ApplicationHandle& app, WindowId window, PageMenuKind kind) {
  auto& menus = app.core().pages.menus;
  // Items that no page holds any more are forgotten as new ones come.
  std::erase_if(menus.items, [](const auto& entry) { return entry.second.item.expired(); });
  auto item = std::make_shared<PageMenuItem>();
  item->kind = kind;
  item->page = window;
  item->key = menus.next_key++;
  menus.items.emplace(item->key, MenuState::Registered{window, item});
  return item;
}

MenuLayout page_menu_layout(const PageMenuItem& menu) {
  MenuLayout layout;
  layout.entries.reserve(menu.items.size());
  for (const auto& item : menu.items) layout.entries.push_back(layout_entry(*item));
  return layout;
}

bool page_menu_contains(const PageMenuItem& root, const PageMenuItem& item) {
  if (&root == &item) return true;
  for (const auto& child : root.items) {
    if (page_menu_contains(*child, item)) return true;
  }
  return false;
}

Status refresh_page_menu(const ApplicationHandle& app, const PageMenuItem& item) {
  auto& core = app.core();
  Status status;
  for (const auto& [label, window] : core.windows()) {
    const auto menu = shown_menu_bar(core.pages.menus, window);
    if (menu && page_menu_contains(*menu, item)) keep_first_failure(status, show_menu_bar(core, window));
  }
  keep_first_failure(status, refresh_tray_menus(app, item));
  return status;
}

Result<PageMenuHandle> set_app_menu(const ApplicationHandle& app, PageMenuHandle menu) {
  auto& core = app.core();
  auto replaced = std::exchange(core.pages.menus.app_menu, std::move(menu));
  Status status;
  for (const auto& [label, window] : core.windows()) {
    if (!core.pages.menus.window_menus.contains(window)) keep_first_failure(status, show_menu_bar(core, window));
  }
  if (!status) return std::unexpected(status.error());
  return replaced;
}

Result<PageMenuHandle> set_window_menu(const ApplicationHandle& app, WindowId window, PageMenuHandle menu) {
  auto& core = app.core();
  if (auto shown = core.desktop->set_window_menu(window, page_menu_layout(*menu)); !shown) {
    return std::unexpected(shown.error());
  }
  auto& slot = core.pages.menus.window_menus[window];
  return std::exchange(slot, std::move(menu));
}

void show_app_menu_in(const ApplicationHandle& app, WindowId window) {
  auto& core = app.core();
  if (core.pages.menus.app_menu) (void)show_menu_bar(core, window);
}

void activate_page_menu_item(const ApplicationHandle& app, std::uint64_t key) {
  auto& menus = app.core().pages.menus;
  const auto it = menus.items.find(key);
  if (it == menus.items.end()) return;
  const auto item = it->second.item.lock();
  if (!item) return;
  if (item->kind == PageMenuKind::check) {
    item->checked = !item->checked;
    (void)refresh_page_menu(app, *item);
  }
  if (item->editing) (void)app.core().desktop->run_editing_command(item->page, *item->editing);
  if (item->channel) (void)send_to_page_channel(app, item->page, *item->channel, Json(item->id));
}

void release_page_menus(const ApplicationHandle& app, WindowId window, PageEnd end) {
  auto& core = app.core();
  auto& menus = core.pages.menus;
  std::erase_if(menus.items, [window](const auto& entry) { return entry.second.page == window; });
  if (end == PageEnd::window_closed) menus.window_menus.erase(window);
  std::vector<WindowId> bare;
  for (auto it = menus.window_menus.begin(); it != menus.window_menus.end();) {
    if (it->second->page == window) {
      bare.push_back(it->first);
      it = menus.window_menus.erase(it);
    } else {
      ++it;
    }
  }
  const bool app_menu_goes = menus.app_menu && menus.app_menu->page == window;
  if (app_menu_goes) menus.app_menu.reset();
  // The windows whose bar came from the document show what is left; the
  // errors have no one to go to.
  for (const auto& [label, other] : core.windows()) {
    if (end == PageEnd::window_closed && other == window) continue;
    const bool own_went = std::find(bare.begin(), bare.end(), other) != bare.end();
    if (own_went || (app_menu_goes && !menus.window_menus.contains(other))) (void)show_menu_bar(core, other);
  }
}

}  // namespace trellis

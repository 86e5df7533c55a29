#include "platform/core/menu.hpp"

#include "platform/core/main_thread.hpp"
#include "platform/core/window_request.hpp"

namespace trellis {

MenuLayout Menu::layout() const {
  MenuLayout layout;
  layout.entries.reserve(entries_.size());
  for (const auto& entry : entries_) {
    if (const auto* item = std::get_if<MenuItemHandle>(&entry)) {
      // create_menu refuses empty handles; a menu built directly skips them.
      if (*item) layout.entries.emplace_back((*item)->options());
    } else {
      layout.entries.emplace_back(MenuLayoutSeparator{});
    }
  }
  return layout;
}

Result<MenuItemHandle> create_menu_item(const ApplicationHandle& app, MenuItemOptions options) {
  if (!is_main_thread(app)) return fail("menu items can only be created on the event-loop thread");
  if (auto created = desktop_of(app).create_menu_item(options); !created) {
    return std::unexpected(created.error());
  }
  return std::make_shared<const MenuItem>(std::move(options));
}

Result<MenuSeparator> create_menu_separator(const ApplicationHandle& app) {
  return run_on_main_thread<MenuSeparator>(app, [app]() -> Result<MenuSeparator> {
    if (auto created = desktop_of(app).create_menu_separator(); !created) {
      return std::unexpected(created.error());
    }
    return MenuSeparator{};
  });
}

Result<Menu> create_menu(const ApplicationHandle& app, std::vector<MenuEntry> entries) {
  for (const auto& entry : entries) {
    if (const auto* item = std::get_if<MenuItemHandle>(&entry); item && !*item) {
      return fail("a menu entry holds no item");
    }
  }
  return run_on_main_thread<Menu>(app, [app, entries = std::move(entries)]() mutable -> Result<Menu> {
    Menu menu(std::move(entries));
    if (auto created = desktop_of(app).create_menu(menu.layout()); !created) {
      return std::unexpected(created.error());
    }
    return menu;
  });
}

Status popup_context_menu(const Window& window, const Menu& menu) {
  return on_window<void>(window, [layout = menu.layout()](Desktop& d, WindowId id) {
    return d.popup_context_menu(id, layout, std::nullopt);
  });
}

}  // namespace trellis

#pragma once
// The menus that pages make: menus, submenus and items, held by the pages'
// resource tables, shown as popups, menu bars and tray menus. An activation
// goes to the page that made the item, never to the program's menu-event
// handlers. Internal to the toolkit; used on the event-loop thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/core/desktop.hpp"
#include "platform/core/menu_model.hpp"
#include "platform/core/page_resources.hpp"

namespace trellis {

enum class PageMenuKind { menu, submenu, item, check, icon, predefined };

struct PageMenuItem {
  PageMenuKind kind = PageMenuKind::item;
  WindowId page = 0;      // The window whose page made it.
  std::uint64_t key = 0;  // Unique in the application; MenuItemOptions::page_item.
  std::string id;         // What the page's handler receives.
  std::string text;
  bool enabled = true;
  std::optional<Accelerator> accelerator;
  bool checked = false;            // A check item's state.
  std::optional<RgbaImage> icon;   // An icon item's image.
  // A predefined item's command; a predefined item without one is a separator.
  std::optional<EditingCommand> editing;
  std::vector<std::shared_ptr<PageMenuItem>> items;  // A menu's or submenu's, in order.
  std::optional<std::uint64_t> channel;              // Where its activations go.
};

using PageMenuHandle = std::shared_ptr<PageMenuItem>;

// What the core keeps for the pages' menus.
struct MenuState {
  struct Registered {
    WindowId page = 0;
    std::weak_ptr<PageMenuItem> item;
  };
  std::uint64_t next_key = 1;
  std::map<std::uint64_t, Registered> items;  // By key, for activations.
  std::map<WindowId, PageMenuHandle> window_menus;
  PageMenuHandle app_menu;  // The menu bar of every window without one of its own.
};

// A new item of `kind` for the page in `window`, with a key of its own.
[[nodiscard]] PageMenuHandle make_page_menu_item(const ApplicationHandle& app, WindowId window,
                                                 PageMenuKind kind);

// The entries of a menu or submenu, as the backend shows them.
[[nodiscard]] MenuLayout page_menu_layout(const PageMenuItem& menu);

// Whether `item` is `root` or lies anywhere inside it.
[[nodiscard]] bool page_menu_contains(const PageMenuItem& root, const PageMenuItem& item);

// Shows again, after a change of `item`, every menu bar and tray menu that
// holds it; the first failure is returned, the others are tried all the same.
[[nodiscard]] Status refresh_page_menu(const ApplicationHandle& app, const PageMenuItem& item);

// The menu bar of every window that has none of its own; gives the one it
// replaced.
[[nodiscard]] Result<PageMenuHandle> set_app_menu(const ApplicationHandle& app, PageMenuHandle menu);
// The menu bar of one window; gives the window's own one that it replaced.
[[nodiscard]] Result<PageMenuHandle> set_window_menu(const ApplicationHandle& app, WindowId window,
                                                     PageMenuHandle menu);
// Shows the application's menu bar in a window created after it was set.
void show_app_menu_in(const ApplicationHandle& app, WindowId window);

// What the backend reports of a page's item: a check item changes its state,
// a predefined item carries out its command, and the page's handler receives
// the item's id. Keys of items gone are ignored.
void activate_page_menu_item(const ApplicationHandle& app, std::uint64_t key);

// The document in `window` is gone: its items hear no activation more, and
// the menu bars it set go from the windows. A closed window's own bar is
// forgotten too, whoever set it.
void release_page_menus(const ApplicationHandle& app, WindowId window, PageEnd end);

}  // namespace trellis

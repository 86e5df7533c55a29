#pragma once
// The tray icons that pages reach: those a page makes, shown beside the
// program's own, and the program's own icon, which pages may change but not
// remove. A page's icon goes with its document. Internal to the toolkit;
// used on the event-loop thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/core/page_menus.hpp"
#include "platform/core/tray_model.hpp"

namespace trellis {

struct TrayModel {
  TrayOptions options;           // What the backend shows now.
  std::optional<WindowId> page;  // The page that made it; none for the program's own.
  PageMenuHandle page_menu;      // A page's menu that it shows, if any.
  // What the program's own icon showed before a page's menu: shown again
  // when that page's document goes.
  std::optional<MenuLayout> program_menu;
};

using TrayTable = std::map<std::string, TrayModel, std::less<>>;

// Keeps what a tray icon that the program built shows.
void record_program_tray(const ApplicationHandle& app, const TrayOptions& options);

// Builds a tray icon of the page in `window` showing `options` (with the
// layout of `menu`, if any); its events go over the page's `channel`. Fails
// for an id in use, the program's own among them.
[[nodiscard]] Status create_page_tray(const ApplicationHandle& app, WindowId window,
                                      TrayOptions options, PageMenuHandle menu,
                                      std::uint64_t channel);

// A tray id that no icon has.
[[nodiscard]] std::string unused_tray_id(const ApplicationHandle& app);

[[nodiscard]] const TrayModel* find_tray(const ApplicationHandle& app, std::string_view id);

// Makes the icon show what `change` makes of its options; kept once the
// backend shows it.
[[nodiscard]] Status change_tray(const ApplicationHandle& app, std::string_view id,
                                 const std::function<void(TrayOptions&)>& change);

// Makes the icon show `menu`, or no menu.
[[nodiscard]] Status set_tray_page_menu(const ApplicationHandle& app, std::string_view id,
                                        PageMenuHandle menu);

// Takes a tray icon that the page in `window` made off the desktop.
[[nodiscard]] Status remove_page_tray(const ApplicationHandle& app, WindowId window,
                                      std::string_view id);

// Shows again the menu of every icon whose menu holds `item`.
[[nodiscard]] Status refresh_tray_menus(const ApplicationHandle& app, const PageMenuItem& item);

// The document in `window` is gone: its icons go, and an icon that shows
// one of its menus shows again what it showed before, or no menu.
void release_page_trays(const ApplicationHandle& app, WindowId window);

// A tray event as a page's handler receives it.
[[nodiscard]] Json tray_event_json(const TrayEvent& event);

}  // namespace trellis

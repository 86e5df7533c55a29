#include "commands/widget_menu.hpp"

#include "platform/core/menu.hpp"
#include "shell/menu_items.hpp"

namespace brindell {

std::optional<std::string> widget_menu(const trellis::ApplicationHandle& app,
                                       const trellis::Window& window) {
  // Made in this order; shown in the menu's order below.
  auto open = make_menu_item_with_accelerator(app, "open", "Open Brindell in browser", std::nullopt);
  if (!open) return trellis::describe_error(open.error());
  auto toggle = make_menu_item_with_accelerator(app, "toggle", "Hide widget", std::nullopt);
  if (!toggle) return trellis::describe_error(toggle.error());
  auto first_separator = trellis::create_menu_separator(app);
  if (!first_separator) return trellis::describe_error(first_separator.error());
  auto quit = make_menu_item_with_accelerator(app, "quit", "Quit Brindell", "CmdOrCtrl+Q");
  if (!quit) return trellis::describe_error(quit.error());
  auto version = make_version_menu_item(app, version_menu_text(app));
  if (!version) return trellis::describe_error(version.error());
  auto second_separator = trellis::create_menu_separator(app);
  if (!second_separator) return trellis::describe_error(second_separator.error());

  auto menu = trellis::create_menu(app, {*version, *second_separator, *open, *toggle,
                                         *first_separator, *quit});
  if (!menu) return trellis::describe_error(menu.error());
  if (auto shown = trellis::popup_context_menu(window, *menu); !shown) {
    return trellis::describe_error(shown.error());
  }
  return std::nullopt;
}

}  // namespace brindell

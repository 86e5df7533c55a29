/*
 * Builds the tray menu, attaches it to a tray icon and opens the web application on a left double
 * click. The menu must exist before install_tray_icon is called. Its clicks are not handled here:
 * handle_menu_event matches the ids "toggle", "open" and "quit", so an id changed in one place
 * must be changed in the other.
 */
#include "shell/tray.hpp"

#include "commands/open_web_app.hpp"
#include "platform/core/tray_builder.hpp"
#include "platform/lib/png.hpp"
#include "resources/resources.hpp"
#include "shell/menu_items.hpp"

namespace brindell {

trellis::Result<trellis::Menu> make_tray_menu(const trellis::ApplicationHandle& app) {
  auto toggle = make_menu_item(app, "toggle", "Show / Hide");
  if (!toggle) return std::unexpected(toggle.error());
  auto open = make_menu_item(app, "open", "Open Brindell in browser");
  if (!open) return std::unexpected(open.error());
  auto quit = make_menu_item(app, "quit", "Quit Brindell");
  if (!quit) return std::unexpected(quit.error());
  auto version = make_version_menu_item(app, version_menu_text(app));
  if (!version) return std::unexpected(version.error());
  auto first_separator = trellis::create_menu_separator(app);
  if (!first_separator) return std::unexpected(first_separator.error());
  auto second_separator = trellis::create_menu_separator(app);
  if (!second_separator) return std::unexpected(second_separator.error());
  // This list gives the displayed order. The order of creation above differs and only decides
  // which failure is returned first.
  return trellis::create_menu(app, {*version, *first_separator, *toggle, *open, *second_separator,
                                    *quit});
}

trellis::Status install_tray_icon(const trellis::ApplicationHandle& app,
                                  const trellis::Menu& menu) {
  auto builder = trellis::new_tray_builder("tray");
  auto image = trellis::decode_image(resources::tray_icon_png());
  if (!image) return std::unexpected(image.error());
  trellis::set_tray_icon(builder, std::move(*image));
  trellis::set_tray_tooltip(builder, "Brindell");
  trellis::set_tray_menu(builder, menu);
  trellis::show_tray_menu_on_left_click(builder, trellis::LeftClickMenu::show);
  trellis::set_tray_event_handler(builder, handle_tray_event);
  // The builder is moved away here, so every setting has to be made before this call.
  auto tray = trellis::build_tray(std::move(builder), app);
  if (!tray) return std::unexpected(tray.error());
  // The application keeps the tray; this handle is not needed.
  return {};
}

void handle_tray_event(const trellis::TrayIcon& icon, const trellis::TrayEvent& event) {
  // A single left click is left to the menu, which the builder was told to show.
  if (event.kind == trellis::TrayEventKind::double_click &&
      event.button == trellis::MouseButton::left) {
    open_web_app(icon.app(), "#today");
  }
}

}  // namespace brindell

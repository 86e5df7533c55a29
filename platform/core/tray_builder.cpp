/*
 * Gathers the description of a tray in a builder and then creates the tray on the event-loop
 * thread. The setters change only the builder; build_tray copies the options and the handler into
 * a closure, which checks the id, asks the backend and then registers the result. An error from
 * the check or the backend returns before anything is registered.
 */
#include "platform/core/tray_builder.hpp"

#include "platform/core/application_core.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/page_trays.hpp"

namespace trellis {

namespace {

// Expects four bytes per pixel with no padding: a 32 by 32 image must hold exactly 32 * 32 * 4 =
// 4096 bytes.
bool tray_can_show(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 || image.pixels.empty()) return false;
  // In 64 bits, so that no side can overflow the product.
  const auto expected = std::uint64_t{image.width} * std::uint64_t{image.height} * 4U;
  return image.pixels.size() == expected;
}

}  // namespace

TrayBuilder new_tray_builder(std::string id) {
  TrayBuilder builder;
  builder.options_.id = std::move(id);
  return builder;
}

void set_tray_icon(TrayBuilder& builder, RgbaImage image) {
  if (tray_can_show(image)) {
    builder.options_.icon = std::move(image);
  } else {
    // Also drops an image set by an earlier call, so the last call decides.
    builder.options_.icon.reset();
  }
}

void set_tray_tooltip(TrayBuilder& builder, std::string tooltip) {
  builder.options_.tooltip = std::move(tooltip);
}

void set_tray_menu(TrayBuilder& builder, const Menu& menu) { builder.options_.menu = menu.layout(); }

void show_tray_menu_on_left_click(TrayBuilder& builder, LeftClickMenu menu) {
  builder.options_.menu_on_left_click = menu == LeftClickMenu::show;
}

void set_tray_event_handler(TrayBuilder& builder, TrayIconEventHandler handler) {
  builder.handler_ = std::move(handler);
}

Result<TrayIcon> build_tray(TrayBuilder builder, const ApplicationHandle& app) {
  if (builder.options().id.empty()) return fail("a tray icon needs an id");
  return run_on_main_thread<TrayIcon>(
      app, [app, options = builder.options(), handler = builder.handler()]() mutable -> Result<TrayIcon> {
        auto& core = app.core();
        // This check and the registration share one closure on the event-loop thread, so two
        // threads building the same id do not race between them.
        if (find_tray(app, options.id)) {
          return fail("a tray icon with the id \"" + options.id + "\" exists");
        }
        if (auto built = core.desktop->build_tray(options); !built) {
          return std::unexpected(built.error());
        }
        // The handler can be moved, as this is its last use; the options are still needed below.
        core.register_tray(options.id, std::move(handler));
        // Pages may change the program's icon, so the core keeps what it shows.
        record_program_tray(app, options);
        return TrayIcon(app, options.id);
      });
}

}  // namespace trellis

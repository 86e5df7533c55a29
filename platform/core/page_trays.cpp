/*
 * Keeps a table of tray icons in step with the desktop backend. A change is made on a copy of an
 * icon's options, shown by the backend, and stored only when that succeeds, so the table holds
 * what the backend last accepted. The backend gets menus as layouts, while the model keeps the
 * page's menu itself, from which a new layout is made when an item changes. The page recorded in a
 * model decides who may remove the icon, and whether it goes or only loses a menu when a document
 * ends.
 */
#include "platform/core/page_trays.hpp"

#include <fmt/format.h>

#include "platform/core/application_core.hpp"
#include "platform/core/page_channels.hpp"

namespace trellis {

namespace {

TrayTable& trays_of(const ApplicationHandle& app) { return app.core().pages.trays; }

Status show(const ApplicationHandle& app, TrayModel& model, TrayOptions options) {
  if (auto shown = app.core().desktop->update_tray(options); !shown) return shown;
  model.options = std::move(options);
  return {};
}

std::optional<MenuLayout> layout_of(const PageMenuHandle& menu) {
  if (!menu) return std::nullopt;
  return page_menu_layout(*menu);
}

Json physical_position(PhysicalPosition position) { return Json{{"x", position.x}, {"y", position.y}}; }

const char* button_name(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return "Left";
    case MouseButton::right:
      return "Right";
    case MouseButton::middle:
      return "Middle";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new one is not handled.
  return "Left";
}

const char* event_type(TrayEventKind kind) {
  switch (kind) {
    case TrayEventKind::click:
      return "Click";
    case TrayEventKind::double_click:
      return "DoubleClick";
    case TrayEventKind::enter:
      return "Enter";
    case TrayEventKind::move:
      return "Move";
    case TrayEventKind::leave:
      return "Leave";
  }
  return "Click";
}

}  // namespace

void record_program_tray(const ApplicationHandle& app, const TrayOptions& options) {
  // The empty page marks the icon as the program's own. An earlier record under the same id is
  // replaced whole.
  trays_of(app)[options.id] = TrayModel{options, std::nullopt, nullptr, std::nullopt};
}

Status create_page_tray(const ApplicationHandle& app, WindowId window, TrayOptions options,
                        PageMenuHandle menu, std::uint64_t channel) {
  auto& trays = trays_of(app);
  if (trays.contains(options.id)) return fail(fmt::format("a tray icon with the id \"{}\" exists", options.id));
  options.menu = layout_of(menu);
  auto& core = app.core();
  if (auto built = core.desktop->build_tray(options); !built) return built;
  // The handler captures the window and channel numbers, not the model, so it does not rely on the
  // table entry staying in place.
  core.register_tray(options.id, [window, channel](const TrayIcon& icon, const TrayEvent& event) {
    (void)send_to_page_channel(icon.app(), window, channel, tray_event_json(event));
  });
  // Copied first, because emplace would read a key taken from options.id after options had been
  // moved from.
  const std::string id = options.id;
  trays.emplace(id, TrayModel{std::move(options), window, std::move(menu), std::nullopt});
  return {};
}

std::string unused_tray_id(const ApplicationHandle& app) {
  const auto& trays = trays_of(app);
  // Takes the lowest free number: with tray-1 and tray-3 in the table it gives tray-2. The id is
  // not reserved, so a second call before the icon is made gives the same one.
  for (std::uint64_t n = 1;; ++n) {
    auto id = fmt::format("tray-{}", n);
    if (!trays.contains(id)) return id;
  }
}

const TrayModel* find_tray(const ApplicationHandle& app, std::string_view id) {
  const auto& trays = trays_of(app);
  const auto it = trays.find(id);
  return it == trays.end() ? nullptr : &it->second;
}

Status change_tray(const ApplicationHandle& app, std::string_view id,
                   const std::function<void(TrayOptions&)>& change) {
  auto& trays = trays_of(app);
  const auto it = trays.find(id);
  if (it == trays.end()) return fail(fmt::format("there is no tray icon \"{}\"", id));
  TrayOptions options = it->second.options;
  change(options);
  return show(app, it->second, std::move(options));
}

Status set_tray_page_menu(const ApplicationHandle& app, std::string_view id, PageMenuHandle menu) {
  auto& trays = trays_of(app);
  const auto it = trays.find(id);
  if (it == trays.end()) return fail(fmt::format("there is no tray icon \"{}\"", id));
  auto& model = it->second;
  // Saved before show replaces the model's options, and used only once the new menu is up.
  auto previous = model.options.menu;
  TrayOptions options = model.options;
  options.menu = layout_of(menu);
  if (auto shown = show(app, model, std::move(options)); !shown) return shown;
  if (!model.page) {
    // The program's own icon gets its menu back when the page's goes, unless
    // a page took the menu away altogether.
    if (!menu) {
      // Say the program's menu is P. A page sets A, and P is saved; a page then sets B, and P
      // stays saved because a page's menu is already showing. Setting no menu drops P, so a later
      // page menu saves "none" and leaves none behind when it goes.
      model.program_menu.reset();
    } else if (!model.page_menu) {
      model.program_menu = std::move(previous);
    }
  }
  model.page_menu = std::move(menu);
  return {};
}

Status remove_page_tray(const ApplicationHandle& app, WindowId window, std::string_view id) {
  auto& trays = trays_of(app);
  const auto it = trays.find(id);
  // The program's own icon has no page, which never equals a window, so it is refused here with
  // the same message as an unknown id.
  if (it == trays.end() || it->second.page != window) return fail(fmt::format("there is no tray icon \"{}\"", id));
  auto& core = app.core();
  // The backend goes first: when it fails, the handler and the entry stay, and the icon can still
  // be found and removed later.
  if (auto removed = core.desktop->remove_tray(id); !removed) return removed;
  core.forget_tray(id);
  trays.erase(it);
  return {};
}

Status refresh_tray_menus(const ApplicationHandle& app, const PageMenuItem& item) {
  Status status;
  for (auto& [id, model] : trays_of(app)) {
    if (!model.page_menu || !page_menu_contains(*model.page_menu, item)) continue;
    TrayOptions options = model.options;
    options.menu = page_menu_layout(*model.page_menu);
    auto shown = show(app, model, std::move(options));
    // Keeps the first failure but goes on, so one icon that cannot be updated does not leave the
    // others with an old menu.
    if (status && !shown) status = std::move(shown);
  }
  return status;
}

void release_page_trays(const ApplicationHandle& app, WindowId window) {
  auto& core = app.core();
  auto& trays = trays_of(app);
  for (auto it = trays.begin(); it != trays.end();) {
    auto& model = it->second;
    if (model.page == window) {
      // Nobody is left to hear of a failure.
      (void)core.desktop->remove_tray(it->first);
      // The id lives in the map's key, so it has to be used before the entry is erased.
      core.forget_tray(it->first);
      it = trays.erase(it);
      continue;
    }
    if (model.page_menu && model.page_menu->page == window) {
      TrayOptions options = model.options;
      // Takes the saved menu and leaves none saved, ready for the next page's menu. An icon made
      // by another page never has one saved, so it is left without a menu.
      options.menu = std::exchange(model.program_menu, std::nullopt);
      (void)show(app, model, std::move(options));
      model.page_menu.reset();
    }
    ++it;
  }
}

Json tray_event_json(const TrayEvent& event) {
  Json json{{"type", event_type(event.kind)},
            {"id", event.tray_id},
            {"position", physical_position(event.position)},
            {"rect",
             {{"position", physical_position(event.icon_position)},
              {"size", {{"width", event.icon_size.width}, {"height", event.icon_size.height}}}}}};
  // A click carries both button and buttonState, a double click only button, and enter, move and
  // leave neither.
  if (event.kind == TrayEventKind::click || event.kind == TrayEventKind::double_click) {
    json["button"] = button_name(event.button);
  }
  if (event.kind == TrayEventKind::click) json["buttonState"] = event.state == ButtonState::up ? "Up" : "Down";
  return json;
}

}  // namespace trellis

#pragma once
// Describing and building the tray icon.

#include <string>

#include "platform/core/application.hpp"
#include "platform/core/menu.hpp"
#include "platform/core/tray.hpp"
#include "platform/core/tray_model.hpp"
#include "platform/lib/png.hpp"

namespace trellis {

// Whether a left click opens the tray's menu.
enum class LeftClickMenu { show, hide };

// A tray icon still being described; build_tray creates it.
class TrayBuilder {
 public:
  [[nodiscard]] const TrayOptions& options() const { return options_; }
  [[nodiscard]] const TrayIconEventHandler& handler() const { return handler_; }

 private:
  friend TrayBuilder new_tray_builder(std::string id);
  friend void set_tray_icon(TrayBuilder& builder, RgbaImage image);
  friend void set_tray_tooltip(TrayBuilder& builder, std::string tooltip);
  friend void set_tray_menu(TrayBuilder& builder, const Menu& menu);
  friend void show_tray_menu_on_left_click(TrayBuilder& builder, LeftClickMenu menu);
  friend void set_tray_event_handler(TrayBuilder& builder, TrayIconEventHandler handler);
  TrayBuilder() = default;

  TrayOptions options_;
  TrayIconEventHandler handler_;
};

// No image, no tooltip, no menu, no handler; the menu opens on left and right clicks.
[[nodiscard]] TrayBuilder new_tray_builder(std::string id);
// An image the tray cannot show (no pixels, a zero side, or a pixel count that
// does not match its size) leaves the tray without an image.
void set_tray_icon(TrayBuilder& builder, RgbaImage image);
void set_tray_tooltip(TrayBuilder& builder, std::string tooltip);
void set_tray_menu(TrayBuilder& builder, const Menu& menu);
void show_tray_menu_on_left_click(TrayBuilder& builder, LeftClickMenu menu);
// The handler receives every event of this tray on the event-loop thread.
void set_tray_event_handler(TrayBuilder& builder, TrayIconEventHandler handler);

// Creates the tray on the event-loop thread (at once there, posted and waited
// for from any other thread) and registers its handler. The application keeps
// the tray for its lifetime: releasing the returned icon removes nothing.
[[nodiscard]] Result<TrayIcon> build_tray(TrayBuilder builder, const ApplicationHandle& app);

}  // namespace trellis

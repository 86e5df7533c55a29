#pragma once
// The tray icon as a plain model, and what the user does to it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/geometry.hpp"
#include "platform/core/menu_model.hpp"
#include "platform/lib/png.hpp"

namespace trellis {

struct TrayOptions {
  std::string id;
  std::optional<RgbaImage> icon;
  std::optional<std::string> tooltip;
  std::optional<MenuLayout> menu;
  bool menu_on_left_click = true;
  bool menu_on_right_click = true;
  // Set by pages only (page_trays.hpp). A text shown beside the icon where
  // the desktop shows one.
  std::optional<std::string> title;
  // A hidden icon keeps its state and comes back as it was.
  bool visible = true;
  // Where a backend that hands the desktop its icon as a file writes that
  // file; a backend that sends the pixels writes none and ignores it.
  std::optional<std::string> icon_directory;
};

enum class TrayEventKind { click, double_click, enter, move, leave };
enum class MouseButton { left, right, middle };
enum class ButtonState { up, down };

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::click;
  MouseButton button = MouseButton::left;
  ButtonState state = ButtonState::up;
  std::string tray_id;
  PhysicalPosition position;
  // The icon's rectangle on the screen, where the desktop tells it.
  PhysicalPosition icon_position;
  PhysicalSize icon_size;
};

}  // namespace trellis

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
};

}  // namespace trellis

#pragma once
// What a new web-view window is made of, and what happens to windows.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/geometry.hpp"
#include "platform/core/page_setup.hpp"
#include "platform/lib/png.hpp"

namespace trellis {

// The backend's name for a window; labels are the core's.
using WindowId = std::uint64_t;

struct WindowOptions {
  std::string label;
  std::string url;  // The page, already parsed and serialized.
  std::string title;
  LogicalSize inner_size{800, 600};
  std::optional<LogicalPosition> position;  // None: the system places it.
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;
  bool focusable = true;
  bool focus_on_create = true;
  bool visible = true;
  bool visible_on_all_workspaces = false;
  // The window's icon; a window without one gets the application's default
  // window icon from the core.
  std::optional<RgbaImage> icon;
  // What the window's pages receive. The core sets it when it builds the
  // window; callers leave it empty.
  PageSetup page;
};

enum class WindowEventKind {
  moved,
  resized,
  close_requested,
  destroyed,
  focused,
  unfocused,
  scale_factor_changed,
  theme_changed,
};

}  // namespace trellis

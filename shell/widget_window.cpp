#include "shell/widget_window.hpp"

#include <cmath>

namespace brindell {

trellis::WindowSpec widget_window_spec(std::string url) {
  trellis::WindowSpec spec;
  spec.label = "widget";
  spec.url = std::move(url);
  spec.title = "Brindell";
  spec.inner_size = {340, 400};
  spec.resizable = false;
  spec.decorations = false;
  spec.transparent = true;
  spec.always_on_top = true;
  spec.skip_taskbar = true;
  spec.shadow = false;
  spec.focusable = false;
  spec.visible_on_all_workspaces = true;
  return spec;
}

std::optional<trellis::LogicalPosition> default_widget_position(const trellis::Monitor& primary) {
  const double scale = primary.scale_factor;
  if (!(scale > 0) || !std::isnormal(scale)) return std::nullopt;
  return trellis::LogicalPosition{static_cast<double>(primary.size.width) / scale - 360.0,
                                  static_cast<double>(primary.size.height) / scale - 640.0};
}

}  // namespace brindell

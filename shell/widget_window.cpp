/*
 * Supplies the widget window's fixed options and computes its fallback position from the primary
 * monitor.
 */
#include "shell/widget_window.hpp"

#include <cmath>

namespace brindell {

trellis::WindowOptions widget_window_options(std::string url) {
  trellis::WindowOptions options;
  options.label = "widget";
  options.url = std::move(url);
  options.title = "Brindell";
  options.inner_size = {340, 400};
  options.resizable = false;
  options.decorations = false;
  options.transparent = true;
  options.always_on_top = true;
  options.skip_taskbar = true;
  options.shadow = false;
  options.focusable = false;
  options.visible_on_all_workspaces = true;
  return options;
}

std::optional<trellis::LogicalPosition> default_widget_position(const trellis::Monitor& primary) {
  const double scale = primary.scale_factor;
  // The first test rejects zero, negatives and NaN, the second infinity and subnormal values.
  if (!(scale > 0) || !std::isnormal(scale)) return std::nullopt;
  // A 3840 x 2160 monitor at scale 2 is 1920 x 1080 logical pixels, which gives (1560, 440).
  return trellis::LogicalPosition{static_cast<double>(primary.size.width) / scale - 360.0,
                                  static_cast<double>(primary.size.height) / scale - 640.0};
}

}  // namespace brindell

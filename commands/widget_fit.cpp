#include "commands/widget_fit.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/window.hpp"
#include "platform/lib/saturate.hpp"

namespace brindell {

namespace {

constexpr double kWidgetMinHeight = 200;
constexpr double kWidgetMaxHeight = 760;
constexpr double kWidgetWidth = 340;

}  // namespace

double fitted_height(double requested) {
  double height = requested;
  if (height < kWidgetMinHeight) height = kWidgetMinHeight;
  if (height > kWidgetMaxHeight) height = kWidgetMaxHeight;
  return std::round(height);
}

std::int32_t target_height(double fitted, std::optional<double> scale_factor) {
  return trellis::saturate_to_int32(scale_factor ? std::round(fitted * *scale_factor) : fitted);
}

std::optional<trellis::PhysicalPosition> position_on_monitor(trellis::PhysicalPosition window,
                                                             std::int32_t target,
                                                             const trellis::Monitor& monitor) {
  const std::int64_t top = monitor.position.y;
  const std::int64_t bottom = top + static_cast<std::int64_t>(monitor.size.height);
  const std::int64_t window_bottom = static_cast<std::int64_t>(window.y) + target;
  if (window_bottom <= bottom) return std::nullopt;
  // Between the monitor's top and the window's own y, so it fits in 32 bits.
  const std::int64_t y = std::max(bottom - target, top);
  return trellis::PhysicalPosition{window.x, static_cast<std::int32_t>(y)};
}

std::optional<std::string> widget_fit(const trellis::ApplicationHandle& app, double height,
                                      std::optional<bool> focus) {
  const auto widget = trellis::find_window(app, "widget");
  if (!widget) return "no widget";

  const double fitted = fitted_height(height);
  const auto scale = trellis::get_window_scale_factor(*widget);
  const std::int32_t target = target_height(fitted, scale ? std::optional(*scale) : std::nullopt);
  const auto inner = trellis::get_window_inner_size(*widget);
  const std::int64_t current = inner ? static_cast<std::int64_t>(inner->height) : 0;

  if (target != current) {
    (void)trellis::set_window_size(*widget, trellis::LogicalSize{kWidgetWidth, fitted});
    const auto position = trellis::get_window_outer_position(*widget);
    const auto monitor = trellis::get_current_monitor(*widget);
    if (position && monitor && *monitor) {
      if (auto moved = position_on_monitor(*position, target, **monitor)) {
        (void)trellis::set_window_position(*widget, *moved);
      }
    }
  }

  if (focus) {
    (void)trellis::set_window_focusable(*widget, *focus);
    if (*focus) (void)trellis::focus_window(*widget);
  }
  return std::nullopt;
}

}  // namespace brindell

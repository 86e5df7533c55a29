#include "shell/hover_tracker.hpp"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/window.hpp"
#include "platform/events/events.hpp"
#include "platform/lib/saturate.hpp"

namespace brindell {

namespace {

constexpr std::string_view kWidgetLabel = "widget";
constexpr std::string_view kHoverEvent = "widget-hover";
constexpr auto kTickPeriod = std::chrono::milliseconds(100);

}  // namespace

std::int32_t far_edge(std::int32_t origin, std::uint32_t length) {
  // Unsigned addition wraps without undefined behaviour; the conversion back
  // is modular.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(origin) + length);
}

bool cursor_inside(trellis::CursorPosition cursor, trellis::PhysicalPosition origin,
                   trellis::PhysicalSize size) {
  const double left = origin.x;
  const double top = origin.y;
  const double right = far_edge(origin.x, size.width);
  const double bottom = far_edge(origin.y, size.height);
  // Every comparison with a NaN is false, so such a cursor is outside.
  return cursor.x >= left && cursor.y >= top && cursor.x < right && cursor.y < bottom;
}

std::int32_t logical_offset(double cursor, std::int32_t origin, double scale) {
  return trellis::saturate_to_int32(std::round((cursor - static_cast<double>(origin)) / scale));
}

HoverSample measure_hover(trellis::CursorPosition cursor, trellis::PhysicalPosition origin,
                          trellis::PhysicalSize size, double scale) {
  return HoverSample{cursor_inside(cursor, origin, size), logical_offset(cursor.x, origin.x, scale),
                     logical_offset(cursor.y, origin.y, scale)};
}

bool hover_changed(HoverState& state, const HoverSample& sample) {
  const bool was_inside = state.inside;
  state.inside = sample.inside;
  if (sample.inside == was_inside) {
    // Outside: nothing to tell, however the cursor moves.
    if (!sample.inside) return false;
    if (sample.x == state.x && sample.y == state.y) return false;
  }
  // Set before the emit, whatever its outcome: a lost event is not repeated.
  state.x = sample.x;
  state.y = sample.y;
  return true;
}

trellis::Json hover_payload(const HoverSample& sample) {
  auto payload = trellis::build_json_object(trellis::Json(), "inside", sample.inside);
  payload = trellis::build_json_object(std::move(payload), "x", sample.x);
  return trellis::build_json_object(std::move(payload), "y", sample.y);
}

void hover_tick(const trellis::ApplicationHandle& app, HoverState& state) {
  const auto widget = trellis::find_window(app, kWidgetLabel);
  if (!widget) return;
  const auto visible = trellis::is_window_visible(*widget);
  if (!visible || !*visible) return;
  // All three are asked before any answer is looked at.
  const auto cursor = trellis::get_cursor_position(app);
  const auto origin = trellis::get_window_outer_position(*widget);
  const auto size = trellis::get_window_outer_size(*widget);
  if (!cursor || !origin || !size) return;
  const auto scale = trellis::get_window_scale_factor(*widget);
  const auto sample = measure_hover(*cursor, *origin, *size, scale ? *scale : 1.0);
  if (!hover_changed(state, sample)) return;
  // Nobody could act on a failure: the next change sends the next event.
  (void)trellis::emit_to_window(app, kWidgetLabel, kHoverEvent, hover_payload(sample));
}

void run_widget_hover_tracker(trellis::ApplicationHandle app) {
  // An exception from a tick ends this thread alone: the thread's start
  // routine reports it, and the rest of the program goes on.
  HoverState state;
  for (;;) {
    std::this_thread::sleep_for(kTickPeriod);
    hover_tick(app, state);
  }
}

trellis::Result<trellis::ThreadHandle> spawn_hover_tracker(trellis::ApplicationHandle app) {
  return trellis::spawn_thread([app = std::move(app)] { run_widget_hover_tracker(app); });
}

}  // namespace brindell

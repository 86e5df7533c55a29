#pragma once
// The widget hover tracker: a thread that tells the widget window's page
// whether the cursor is over the window and where, in logical pixels from the
// window's outer top-left corner, whenever that changes.

#include <cstdint>

#include "platform/core/application.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/thread.hpp"
#include "platform/lib/json.hpp"

namespace brindell {

// What the tracker remembers between ticks; private to its thread.
struct HoverState {
  bool inside = false;
  std::int32_t x = -1;  // Of the last event emitted.
  std::int32_t y = -1;
  friend bool operator==(const HoverState&, const HoverState&) = default;
};

// What one tick saw.
struct HoverSample {
  bool inside = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// origin + length in 32-bit signed arithmetic, the length taken as a signed
// value and the sum wrapping around, as the desktop's own edges do.
[[nodiscard]] std::int32_t far_edge(std::int32_t origin, std::uint32_t length);

// Whether the cursor is over the window: the left and top edges belong to it,
// the right and bottom ones do not. A coordinate that is no number is outside.
[[nodiscard]] bool cursor_inside(trellis::CursorPosition cursor, trellis::PhysicalPosition origin,
                                 trellis::PhysicalSize size);

// The distance from `origin` to `cursor` in logical pixels, rounded to the
// nearest integer with halves away from zero.
[[nodiscard]] std::int32_t logical_offset(double cursor, std::int32_t origin, double scale);

[[nodiscard]] HoverSample measure_hover(trellis::CursorPosition cursor,
                                        trellis::PhysicalPosition origin,
                                        trellis::PhysicalSize size, double scale);

// Moves `state` on to `sample` and tells whether an event is due: on every
// change of inside, and inside the window on every change of x or y.
[[nodiscard]] bool hover_changed(HoverState& state, const HoverSample& sample);

// {"inside": ..., "x": ..., "y": ...}
[[nodiscard]] trellis::Json hover_payload(const HoverSample& sample);

// One look at the cursor and the widget window; emits "widget-hover" to the
// widget window when what it saw changed. Any failed query ends the tick.
void hover_tick(const trellis::ApplicationHandle& app, HoverState& state);

// The tracker thread's body: a tick every 100 milliseconds, without end.
[[noreturn]] void run_widget_hover_tracker(trellis::ApplicationHandle app);

// Starts the tracker on an unnamed thread with the default stack; the thread
// keeps the handle it is given.
[[nodiscard]] trellis::Result<trellis::ThreadHandle> spawn_hover_tracker(
    trellis::ApplicationHandle app);

}  // namespace brindell

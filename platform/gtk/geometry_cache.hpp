#pragma once
// What the GTK desktop last learned about its windows and monitors, kept under
// a lock of its own so that any thread can read it without waking the event
// loop. Only the event-loop thread writes it, from GTK's signals.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/core/window_options.hpp"

namespace trellis::gtk {

// One window, in the units the toolkit speaks: physical pixels.
struct WindowGeometry {
  bool visible = false;
  PhysicalPosition outer_position;
  PhysicalPosition inner_position;
  PhysicalSize outer_size;
  PhysicalSize inner_size;
  double scale_factor = 1.0;
  std::string url;
};

// Where the pointer was when it last left one of the windows.
struct PointerLeave {
  WindowId window = 0;
  CursorPosition at;
};

class GeometryCache {
 public:
  void put_window(WindowId window, WindowGeometry geometry);
  void forget_window(WindowId window);
  [[nodiscard]] std::optional<WindowGeometry> window(WindowId window) const;

  void set_monitors(std::vector<Monitor> monitors, std::optional<std::size_t> primary);
  [[nodiscard]] std::optional<Monitor> primary_monitor() const;
  [[nodiscard]] std::vector<Monitor> monitors() const;
  // The monitor the window lies on, as monitor_for_area chooses it.
  [[nodiscard]] std::optional<Monitor> monitor_of(WindowId window) const;

  void pointer_left(WindowId window, CursorPosition at);
  void pointer_entered(WindowId window);
  // A cursor reading, corrected by the last leave (see correct_stale_pointer).
  [[nodiscard]] CursorPosition corrected_cursor(CursorPosition reading) const;

 private:
  mutable std::mutex mutex_;
  std::map<WindowId, WindowGeometry> windows_;
  std::vector<Monitor> monitors_;
  std::optional<std::size_t> primary_;
  std::optional<PointerLeave> leave_;
};

// The monitor an area lies on: the one it overlaps most, or, when it overlaps
// none, the one nearest to its centre; none without monitors.
[[nodiscard]] std::optional<std::size_t> monitor_for_area(const std::vector<Monitor>& monitors,
                                                          PhysicalPosition position,
                                                          PhysicalSize size);

// Under XWayland the X server's pointer stops where it last was over an X
// window once the pointer moves on to a Wayland surface, so a reading taken
// after the pointer left a window may still lie inside it. Such a reading is
// stale: the place where the pointer left is taken instead, moved just outside
// the window's outer edge nearest to it. Any other reading stands.
[[nodiscard]] CursorPosition correct_stale_pointer(CursorPosition reading, CursorPosition left_at,
                                                   PhysicalPosition origin, PhysicalSize size);

}  // namespace trellis::gtk

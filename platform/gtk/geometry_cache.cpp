/*
 * Keeps a copy of window geometry, monitor records and the last pointer leave behind one mutex,
 * and works out from it which monitor a window lies on and how a cursor reading is to be
 * corrected. The cache's methods hold the lock for their whole body and return copies, so a caller
 * keeps no reference into the shared data. The arithmetic sits in monitor_for_area and
 * correct_stale_pointer, which take no lock and so can be called while the non-recursive mutex is
 * held.
 */
#include "platform/gtk/geometry_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace trellis::gtk {

namespace {

struct Area {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The sums are made in double, so that a negative or far position plus an unsigned size neither
// wraps nor overflows.
Area area_of(PhysicalPosition position, PhysicalSize size) {
  return Area{static_cast<double>(position.x), static_cast<double>(position.y),
              static_cast<double>(position.x) + size.width,
              static_cast<double>(position.y) + size.height};
}

// Left and top belong to the area, right and bottom do not: a window 800 wide at x 100 holds 899
// but not 900.
bool contains(const Area& area, CursorPosition point) {
  return point.x >= area.left && point.y >= area.top && point.x < area.right &&
         point.y < area.bottom;
}

}  // namespace

void GeometryCache::put_window(WindowId window, WindowGeometry geometry) {
  std::lock_guard lock(mutex_);
  windows_[window] = std::move(geometry);
}

void GeometryCache::forget_window(WindowId window) {
  std::lock_guard lock(mutex_);
  windows_.erase(window);
  // A leave means something only against its window's rectangle, so it goes with the window.
  if (leave_ && leave_->window == window) leave_.reset();
}

std::optional<WindowGeometry> GeometryCache::window(WindowId window) const {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(window); it != windows_.end()) return it->second;
  return std::nullopt;
}

void GeometryCache::set_monitors(std::vector<Monitor> monitors, std::optional<std::size_t> primary) {
  std::lock_guard lock(mutex_);
  monitors_ = std::move(monitors);
  // An index past the end is dropped here, which lets primary_monitor index the list without a
  // check.
  primary_ = primary && *primary < monitors_.size() ? primary : std::nullopt;
}

std::optional<Monitor> GeometryCache::primary_monitor() const {
  std::lock_guard lock(mutex_);
  if (!primary_) return std::nullopt;
  return monitors_[*primary_];
}

std::vector<Monitor> GeometryCache::monitors() const {
  std::lock_guard lock(mutex_);
  return monitors_;
}

std::optional<Monitor> GeometryCache::monitor_of(WindowId window) const {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  const auto index = monitor_for_area(monitors_, it->second.outer_position, it->second.outer_size);
  if (!index) return std::nullopt;
  return monitors_[*index];
}

void GeometryCache::pointer_left(WindowId window, CursorPosition at) {
  std::lock_guard lock(mutex_);
  leave_ = PointerLeave{window, at};
}

void GeometryCache::pointer_entered(WindowId window) {
  std::lock_guard lock(mutex_);
  if (leave_ && leave_->window == window) leave_.reset();
}

CursorPosition GeometryCache::corrected_cursor(CursorPosition reading) const {
  std::lock_guard lock(mutex_);
  if (!leave_) return reading;
  const auto it = windows_.find(leave_->window);
  if (it == windows_.end()) return reading;
  return correct_stale_pointer(reading, leave_->at, it->second.outer_position,
                               it->second.outer_size);
}

std::optional<std::size_t> monitor_for_area(const std::vector<Monitor>& monitors,
                                            PhysicalPosition position, PhysicalSize size) {
  if (monitors.empty()) return std::nullopt;
  const Area window = area_of(position, size);
  std::optional<std::size_t> best;
  double best_overlap = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const Area screen = area_of(monitors[i].position, monitors[i].size);
    const double width = std::min(window.right, screen.right) - std::max(window.left, screen.left);
    const double height = std::min(window.bottom, screen.bottom) - std::max(window.top, screen.top);
    // Both sides must be positive, since two negative ones would multiply to a positive overlap.
    // On a tie the earlier monitor stays.
    if (width > 0 && height > 0 && width * height > best_overlap) {
      best_overlap = width * height;
      best = i;
    }
  }
  if (best) return best;
  const double cx = (window.left + window.right) / 2;
  const double cy = (window.top + window.bottom) / 2;
  double best_distance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const Area screen = area_of(monitors[i].position, monitors[i].size);
    // Zero while the centre lies within the screen's span. For a screen from 0 to 1920, a centre
    // at 2000 gives max(-2000, 0, 80) = 80.
    const double dx = std::max({screen.left - cx, 0.0, cx - screen.right});
    const double dy = std::max({screen.top - cy, 0.0, cy - screen.bottom});
    if (const double distance = std::hypot(dx, dy); distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

CursorPosition correct_stale_pointer(CursorPosition reading, CursorPosition left_at,
                                     PhysicalPosition origin, PhysicalSize size) {
  const Area window = area_of(origin, size);
  if (!contains(window, reading)) return reading;
  CursorPosition at = left_at;
  if (!contains(window, at)) return at;
  // Out through the nearest edge, by one pixel.
  const double to_left = at.x - window.left;
  const double to_right = window.right - at.x;
  const double to_top = at.y - window.top;
  const double to_bottom = window.bottom - at.y;
  // For a window at (100, 100) of 800 by 600, left at (105, 300), the distances are 5, 795, 200
  // and 400, so the result is (99, 300). On a tie the order left, right, top, bottom decides.
  const double nearest = std::min({to_left, to_right, to_top, to_bottom});
  if (nearest == to_left) {
    at.x = window.left - 1;
  } else if (nearest == to_right) {
    // The right edge is itself outside, as contains excludes it, so nothing is added.
    at.x = window.right;
  } else if (nearest == to_top) {
    at.y = window.top - 1;
  } else {
    at.y = window.bottom;
  }
  return at;
}

}  // namespace trellis::gtk

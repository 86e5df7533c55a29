/*
 * Checks the window and monitor arithmetic of the GTK desktop with plain numbers, without opening
 * a display. Two free functions are tried first: one picks the monitor for an area, the other
 * replaces a pointer reading that is out of date. The cache tests then show the same rules applied
 * to stored windows and monitors, where a recorded leave changes the cursor's reading until it is
 * cleared.
 */
#include <gtest/gtest.h>

#include "platform/gtk/geometry_cache.hpp"

namespace {

using trellis::CursorPosition;
using trellis::Monitor;
using trellis::gtk::correct_stale_pointer;
using trellis::gtk::monitor_for_area;

// Uses the same position and size for both of the monitor's rectangles, with a scale of 1, so that
// the tests deal in one set of coordinates.
Monitor monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  return Monitor{"m", {x, y}, {width, height}, {x, y}, {width, height}, 1.0};
}

TEST(MonitorForArea, TheLargestOverlapWinsElseTheNearestMonitor) {
  const std::vector<Monitor> two{monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)};
  struct Case {
    const char* what;
    trellis::PhysicalPosition position;
    trellis::PhysicalSize size;
    std::optional<std::size_t> expected;
  };
  // A window at x 1800 ends at 2140, so 120 columns lie on the first monitor and 220 on the
  // second; at 1700 the shares are reversed. The last two cases overlap neither monitor and are
  // decided by distance.
  const Case cases[] = {
      {"inside the first", {100, 100}, {340, 400}, 0},
      {"mostly on the second", {1800, 100}, {340, 400}, 1},
      {"mostly on the first", {1700, 100}, {340, 400}, 0},
      {"right of both", {4000, 100}, {340, 400}, 1},
      {"above the first", {100, -900}, {340, 400}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(monitor_for_area(two, c.position, c.size), c.expected);
  }
  EXPECT_EQ(monitor_for_area({}, {0, 0}, {10, 10}), std::nullopt);
}

TEST(StalePointer, AReadingInsideTheWindowAfterItWasLeftGivesTheLeavingPlaceOutsideIt) {
  const trellis::PhysicalPosition origin{100, 200};
  const trellis::PhysicalSize size{340, 400};
  struct Case {
    const char* what;
    CursorPosition reading;
    CursorPosition left_at;
    CursorPosition expected;
  };
  // The window covers x 100 to 439 and y 200 to 599. A reading inside it is replaced by the
  // leaving place, which is moved just past the nearest edge if it is itself inside: x 438 becomes
  // 440, and y 599 becomes 600.
  const Case cases[] = {
      {"a reading outside stands", {50, 50}, {100, 300}, {50, 50}},
      {"left from outside", {150, 300}, {90, 300}, {90, 300}},
      {"left on the left edge", {150, 300}, {100, 300}, {99, 300}},
      {"left near the right edge", {150, 300}, {438, 300}, {440, 300}},
      {"left on the top edge", {150, 300}, {200, 200}, {200, 199}},
      {"left near the bottom edge", {150, 300}, {200, 599}, {200, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = correct_stale_pointer(c.reading, c.left_at, origin, size);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
  }
}

TEST(GeometryCache, TheLeaveStandsUntilThePointerEntersAgainOrTheWindowGoes) {
  trellis::gtk::GeometryCache cache;
  trellis::gtk::WindowGeometry geometry;
  geometry.outer_position = {100, 200};
  geometry.outer_size = {340, 400};
  cache.put_window(1, geometry);
  const CursorPosition inside{150, 300};
  EXPECT_EQ(cache.corrected_cursor(inside).x, 150);
  // The leaving place is on the left edge, so the correction gives 99, one column outside.
  cache.pointer_left(1, {100, 300});
  EXPECT_EQ(cache.corrected_cursor(inside).x, 99);
  cache.pointer_entered(1);
  EXPECT_EQ(cache.corrected_cursor(inside).x, 150);
  cache.pointer_left(1, {100, 300});
  // No enter comes before this, so forgetting the window must also drop its recorded leave.
  cache.forget_window(1);
  EXPECT_EQ(cache.corrected_cursor(inside).x, 150);
  EXPECT_FALSE(cache.window(1).has_value());
}

TEST(GeometryCache, TheMonitorOfAWindowAndThePrimaryComeFromTheCachedMonitors) {
  trellis::gtk::GeometryCache cache;
  cache.set_monitors({monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)}, 1);
  trellis::gtk::WindowGeometry geometry;
  geometry.outer_position = {2000, 10};
  geometry.outer_size = {340, 400};
  cache.put_window(7, geometry);
  ASSERT_TRUE(cache.monitor_of(7).has_value());
  EXPECT_EQ(cache.monitor_of(7)->position.x, 1920);
  EXPECT_EQ(cache.primary_monitor()->position.x, 1920);
  EXPECT_EQ(cache.monitors().size(), 2U);
  EXPECT_FALSE(cache.monitor_of(8).has_value());
  // The primary index 3 has no monitor behind it, so the answer must be empty rather than a read
  // past the list.
  cache.set_monitors({}, 3);
  EXPECT_FALSE(cache.primary_monitor().has_value());
}

}  // namespace

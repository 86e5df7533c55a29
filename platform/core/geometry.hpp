#pragma once
// Positions and sizes. Physical pixels are the screen's own; logical pixels are
// physical pixels divided by the monitor's scale factor.

#include <cstdint>
#include <string>
#include <variant>

namespace trellis {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

using Position = std::variant<LogicalPosition, PhysicalPosition>;

// The cursor, in physical screen pixels.
struct CursorPosition {
  double x = 0;
  double y = 0;
};

struct Monitor {
  std::string name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  double scale_factor = 1.0;
};

}  // namespace trellis

#pragma once
// Conversion of a double to a 32-bit integer that saturates instead of
// overflowing: below the range gives its lowest value, above it its highest,
// and not a number gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace trellis {

[[nodiscard]] inline std::int32_t saturate_to_int32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace trellis

#pragma once
// Fitting the widget window to the height of its page's content.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/application.hpp"
#include "platform/core/geometry.hpp"

namespace brindell {

// The requested height limited to 200 through 760 and rounded, halves away from zero.
[[nodiscard]] double fitted_height(double requested);

// The fitted height in physical pixels, rounded halves away from zero and
// saturated to 32 bits (not a number gives 0).
[[nodiscard]] std::int32_t target_height(double fitted, std::optional<double> scale_factor);

// Where the window goes so that it ends at the monitor's bottom without
// rising above its top; nothing when it already fits. Computed in 64 bits, so
// edges beyond the 32-bit range compare as the numbers they are.
[[nodiscard]] std::optional<trellis::PhysicalPosition> position_on_monitor(
    trellis::PhysicalPosition window, std::int32_t target, const trellis::Monitor& monitor);

// Sets the widget to 340 logical pixels by the fitted height, keeps it on its
// monitor and applies the focus wish. Returns "no widget" when there is none.
[[nodiscard]] std::optional<std::string> widget_fit(const trellis::ApplicationHandle& app,
                                                    double height, std::optional<bool> focus);

}  // namespace brindell

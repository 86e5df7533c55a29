#pragma once
// The image given to windows that have no icon of their own.

#include <optional>

#include "platform/lib/png.hpp"

namespace brindell {

// Empty until the executable carries an icon resource.
[[nodiscard]] std::optional<trellis::RgbaImage> make_default_window_icon();

}  // namespace brindell

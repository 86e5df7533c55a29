#include "context/default_window_icon.hpp"

namespace brindell {

std::optional<trellis::RgbaImage> make_default_window_icon() { return std::nullopt; }

}  // namespace brindell

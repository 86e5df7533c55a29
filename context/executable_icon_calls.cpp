// The executable's icon resources on Linux. An executable there has no
// resource section, so the program compiles its window icon in and the icon
// calls serve it as the resource 32512, the id Windows looks for; the default
// window icon is then made by the same steps on both systems.

#include <map>

#include "context/default_window_icon.hpp"
#include "platform/win32/resource_icon_calls.hpp"
#include "resources/resources.hpp"

namespace brindell {

std::unique_ptr<trellis::win32::IconCalls> executable_icon_calls() {
  std::map<std::uint16_t, trellis::RgbaImage> icons;
  // An image that cannot be read leaves the resource missing, as a damaged
  // executable would.
  if (auto image = trellis::decode_image(resources::window_icon_png())) {
    icons.emplace(trellis::win32::kApplicationIconResource, std::move(*image));
  }
  return std::make_unique<trellis::win32::ResourceIconCalls>(std::move(icons));
}

}  // namespace brindell

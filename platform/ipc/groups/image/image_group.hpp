#pragma once
// "plugin:image|...": images that a page makes from RGBA pixels or from a
// PNG or ICO file, held as its resources; and the image arguments of the
// menu and tray operations.

#include <optional>
#include <span>
#include <string_view>

#include "platform/ipc/groups/page_operation.hpp"
#include "platform/ipc/operation_group.hpp"
#include "platform/lib/png.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> image_operations();

// The image that `value`, the argument or option `key` of `command`, names:
// one of the page's images by its number, a path of an image file, or the
// bytes of one; none for null.
[[nodiscard]] std::expected<std::optional<RgbaImage>, Json> read_image_value(const CallingPage& page,
                                                                             const Json& value,
                                                                             std::string_view command,
                                                                             std::string_view key);

}  // namespace trellis

#pragma once
// Images as GDK takes them: a window's icon, the XEmbed tray's icon, a menu
// item's image.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gtk/gobject.hpp"
#include "platform/lib/png.hpp"

namespace trellis::gtk {

// A copy of `image` (8-bit RGBA rows without padding); none for an image
// without pixels or whose pixels do not fill its size.
[[nodiscard]] Ref<GdkPixbuf> pixbuf_of(const RgbaImage& image);

// The bytes of a PNG file of `image`, as the tray's menu carries an item's
// image; empty for an image that pixbuf_of refuses.
[[nodiscard]] std::vector<std::uint8_t> png_of(const RgbaImage& image);

// Whether two images, or their absence, show the same.
[[nodiscard]] bool same_image(const std::optional<RgbaImage>& a, const std::optional<RgbaImage>& b);

}  // namespace trellis::gtk

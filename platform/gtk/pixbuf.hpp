#pragma once
// Images as GDK takes them: a window's icon, the XEmbed tray's icon.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gtk/gobject.hpp"
#include "platform/lib/png.hpp"

namespace trellis::gtk {

// A copy of `image` (8-bit RGBA rows without padding); none for an image
// without pixels or whose pixels do not fill its size.
[[nodiscard]] Ref<GdkPixbuf> pixbuf_of(const RgbaImage& image);

}  // namespace trellis::gtk

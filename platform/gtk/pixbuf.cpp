#include "platform/gtk/pixbuf.hpp"

#include <limits>

namespace trellis::gtk {

Ref<GdkPixbuf> pixbuf_of(const RgbaImage& image) {
  constexpr std::uint32_t kLargest = std::numeric_limits<int>::max() / 4;
  if (image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest ||
      image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return {};
  }
  GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
  Ref<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                  static_cast<int>(image.width),
                                                  static_cast<int>(image.height),
                                                  static_cast<int>(image.width * 4)));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace trellis::gtk

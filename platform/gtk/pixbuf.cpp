/*
 * Turns RGBA images into GdkPixbuf objects and PNG bytes, and compares optional images. png_of
 * goes through pixbuf_of, so one size check decides for both which images are refused.
 */
#include "platform/gtk/pixbuf.hpp"

#include <limits>

namespace trellis::gtk {

Ref<GdkPixbuf> pixbuf_of(const RgbaImage& image) {
  // A row's length in bytes is passed to GDK as an int: 536870911 pixels give 2147483644 bytes,
  // which still fits, while one pixel more would not.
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
  // Drops this function's reference only; the pixbuf keeps its own on the copied bytes.
  g_bytes_unref(bytes);
  return pixbuf;
}

bool same_image(const std::optional<RgbaImage>& a, const std::optional<RgbaImage>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->width == b->width && a->height == b->height && a->pixels == b->pixels);
}

std::vector<std::uint8_t> png_of(const RgbaImage& image) {
  const auto pixbuf = pixbuf_of(image);
  if (!pixbuf) return {};
  gchar* buffer = nullptr;
  gsize size = 0;
  if (gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr) == FALSE) return {};
  std::vector<std::uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  return png;
}

}  // namespace trellis::gtk

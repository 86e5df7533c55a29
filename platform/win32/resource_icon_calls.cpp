#include "platform/win32/resource_icon_calls.hpp"

#include <algorithm>
#include <cstdlib>

namespace trellis::win32 {

namespace {

// Where Windows maps an executable by default; any constant would do.
constexpr Handle kModule = 0x400000;
constexpr int kStandardIconSize = 32;
constexpr std::uint32_t kHeaderSize = 40;

}  // namespace

ResourceIconCalls::ResourceIconCalls(std::map<std::uint16_t, RgbaImage> icons)
    : icons_(std::move(icons)) {}

Handle ResourceIconCalls::keep(Object object) {
  const Handle handle = next_handle_;
  next_handle_ += 4;
  objects_.emplace(handle, std::move(object));
  return handle;
}

template <class T>
T* ResourceIconCalls::find(Handle handle) {
  const auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T>
bool ResourceIconCalls::release(Handle handle) {
  if (!find<T>(handle)) {
    last_error_ = kErrorInvalidHandle;
    return false;
  }
  objects_.erase(handle);
  return true;
}

Handle ResourceIconCalls::failure(std::uint32_t error) {
  last_error_ = error;
  return kNullHandle;
}

int ResourceIconCalls::get_system_metrics(int index) {
  return index == kSmCxIcon || index == kSmCyIcon ? kStandardIconSize : 0;
}

Handle ResourceIconCalls::get_module_handle() { return kModule; }

Handle ResourceIconCalls::load_image(Handle module, std::uint16_t resource, std::uint32_t type,
                                     int width, int height, std::uint32_t) {
  if (module != kModule) return failure(kErrorInvalidHandle);
  if (type != kImageIcon) return failure(kErrorResourceTypeNotFound);
  if (width < 0 || height < 0) return failure(kErrorInvalidParameter);
  const auto it = icons_.find(resource);
  if (it == icons_.end()) return failure(kErrorResourceNameNotFound);
  const RgbaImage& image = it->second;
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return failure(kErrorResourceNameNotFound);
  }
  // A size of 0 takes the image's own, as without LR_DEFAULTSIZE.
  const auto w = width == 0 ? image.width : static_cast<std::uint32_t>(width);
  const auto h = height == 0 ? image.height : static_cast<std::uint32_t>(height);
  Icon icon{{w, h, {}}, {w, h, {}}};
  icon.color.pixels.reserve(std::size_t{w} * h * 4);
  icon.mask.pixels.reserve(std::size_t{w} * h * 4);
  // The system scales the image to the size asked for; the nearest pixel will do here.
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::size_t source_y = std::size_t{y} * image.height / h;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::size_t source_x = std::size_t{x} * image.width / w;
      const std::uint8_t* rgba = &image.pixels[(source_y * image.width + source_x) * 4];
      icon.color.pixels.insert(icon.color.pixels.end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
      // The mask is a one-bit image; 32 bits per pixel read it through its
      // black-and-white colour table. A set bit marks a transparent pixel.
      const std::uint8_t bit = rgba[3] == 0 ? 0xFF : 0x00;
      icon.mask.pixels.insert(icon.mask.pixels.end(), {bit, bit, bit, 0});
    }
  }
  return keep(std::move(icon));
}

bool ResourceIconCalls::get_icon_info(Handle icon, IconInfo& info) {
  const Icon* found = find<Icon>(icon);
  if (!found) {
    last_error_ = kErrorInvalidHandle;
    return false;
  }
  // The caller owns both bitmaps, which are copies of the icon's.
  const Bitmap color = found->color;
  const Bitmap mask = found->mask;
  info.is_icon = true;
  info.hotspot_x = color.width / 2;
  info.hotspot_y = color.height / 2;
  info.mask_bitmap = keep(mask);
  info.color_bitmap = keep(color);
  return true;
}

Handle ResourceIconCalls::create_compatible_dc(Handle dc) {
  if (dc != kNullHandle && !find<DeviceContext>(dc)) return failure(kErrorInvalidHandle);
  return keep(DeviceContext{});
}

int ResourceIconCalls::get_di_bits(Handle dc, Handle bitmap, std::uint32_t start,
                                   std::uint32_t lines, std::span<std::uint8_t> bits,
                                   BitmapInfoHeader& header, std::uint32_t usage) {
  const Bitmap* found = find<Bitmap>(bitmap);
  if (!find<DeviceContext>(dc) || !found) {
    last_error_ = kErrorInvalidHandle;
    return 0;
  }
  const bool top_down = header.height < 0;
  if (header.size != kHeaderSize || header.planes != 1 || header.bit_count != 32 ||
      header.compression != kBiRgb || usage != kDibRgbColors ||
      header.width != static_cast<std::int64_t>(found->width) ||
      std::abs(static_cast<std::int64_t>(header.height)) != found->height) {
    last_error_ = kErrorInvalidParameter;
    return 0;
  }
  const std::uint32_t count = start < found->height ? std::min(lines, found->height - start) : 0;
  const std::size_t row = std::size_t{found->width} * 4;
  if (bits.size() < count * row) {
    last_error_ = kErrorInvalidParameter;
    return 0;
  }
  for (std::uint32_t line = 0; line < count; ++line) {
    // A bottom-up image counts its lines from the bottom row.
    const std::uint32_t source = top_down ? start + line : found->height - 1 - (start + line);
    std::copy_n(found->pixels.begin() + static_cast<std::ptrdiff_t>(source * row), row,
                bits.begin() + static_cast<std::ptrdiff_t>(line * row));
  }
  return static_cast<int>(count);
}

bool ResourceIconCalls::delete_dc(Handle dc) { return release<DeviceContext>(dc); }

bool ResourceIconCalls::delete_object(Handle object) { return release<Bitmap>(object); }

bool ResourceIconCalls::destroy_icon(Handle icon) { return release<Icon>(icon); }

std::uint32_t ResourceIconCalls::get_last_error() { return last_error_; }

}  // namespace trellis::win32

#pragma once

// The icon calls over icon resources held in memory: on Linux, where an
// executable has no resource section, they serve the program's compiled-in
// images under the resource ids that Windows would find in the executable.
// They answer like the system's calls: the standard icon size of 32 x 32, an
// icon loaded at the size asked for, bitmaps that GetIconInfo copies for the
// caller to delete, and a last error for every failure. Every handle they give
// stays in a table until it is released, so a released or unknown handle fails.

#include <cstdint>
#include <map>
#include <variant>

#include "platform/lib/png.hpp"
#include "platform/win32/icon_calls.hpp"

namespace trellis::win32 {

// The Windows error codes these calls leave behind.
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorResourceTypeNotFound = 1813;
inline constexpr std::uint32_t kErrorResourceNameNotFound = 1814;

class ResourceIconCalls final : public IconCalls {
 public:
  // `icons`: the images of the icon resources, by resource id.
  explicit ResourceIconCalls(std::map<std::uint16_t, RgbaImage> icons);

  int get_system_metrics(int index) override;
  Handle get_module_handle() override;
  Handle load_image(Handle module, std::uint16_t resource, std::uint32_t type, int width,
                    int height, std::uint32_t flags) override;
  bool get_icon_info(Handle icon, IconInfo& info) override;
  Handle create_compatible_dc(Handle dc) override;
  int get_di_bits(Handle dc, Handle bitmap, std::uint32_t start, std::uint32_t lines,
                  std::span<std::uint8_t> bits, BitmapInfoHeader& header,
                  std::uint32_t usage) override;
  bool delete_dc(Handle dc) override;
  bool delete_object(Handle object) override;
  bool destroy_icon(Handle icon) override;
  std::uint32_t get_last_error() override;

  // The handles given and not yet released, the module's own aside.
  [[nodiscard]] std::size_t live_handles() const { return objects_.size(); }

 private:
  // A bitmap as a device-independent 32-bit image: blue, green, red and a
  // fourth byte per pixel, rows from the top.
  struct Bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
  };
  struct Icon {
    Bitmap color;
    Bitmap mask;
  };
  struct DeviceContext {};
  using Object = std::variant<Bitmap, Icon, DeviceContext>;

  Handle keep(Object object);
  template <class T>
  T* find(Handle handle);
  template <class T>
  bool release(Handle handle);
  Handle failure(std::uint32_t error);

  std::map<std::uint16_t, RgbaImage> icons_;
  std::map<Handle, Object> objects_;
  Handle next_handle_ = 0x1000;
  std::uint32_t last_error_ = 0;
};

}  // namespace trellis::win32

#pragma once

// The icon calls on Windows: the system's own, in user32 and gdi32, with the
// handles as the system gives them.

#include "platform/win32/icon_calls.hpp"

namespace trellis::win32 {

class WindowsIconCalls final : public IconCalls {
 public:
  int get_system_metrics(int index) override;
  Handle get_module_handle() override;
  Handle load_image(Handle module, std::uint16_t resource, std::uint32_t type, int width,
                    int height, std::uint32_t flags) override;
  bool get_icon_info(Handle icon, IconInfo& info) override;
  Handle create_compatible_dc(Handle dc) override;
  // A buffer too small for `lines` rows of the header's format fails with
  // ERROR_INVALID_PARAMETER before the system writes past it.
  int get_di_bits(Handle dc, Handle bitmap, std::uint32_t start, std::uint32_t lines,
                  std::span<std::uint8_t> bits, BitmapInfoHeader& header,
                  std::uint32_t usage) override;
  bool delete_dc(Handle dc) override;
  bool delete_object(Handle object) override;
  bool destroy_icon(Handle icon) override;
  std::uint32_t get_last_error() override;
};

}  // namespace trellis::win32

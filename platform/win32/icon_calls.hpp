#pragma once

// The Windows calls that turn the executable's icon resource into pixels,
// behind a small interface: the system's own calls on Windows, an in-memory
// stand-in on Linux, and scripted fakes in tests. Handles are opaque values as
// the calls give them; 0 is the null handle.

#include <cstdint>
#include <span>

namespace trellis::win32 {

using Handle = std::uintptr_t;

inline constexpr Handle kNullHandle = 0;
// The all-ones value, which some calls give instead of a handle.
inline constexpr Handle kAllOnesHandle = ~Handle{0};

// A handle that names something: neither null nor all ones.
[[nodiscard]] constexpr bool is_real_handle(Handle handle) {
  return handle != kNullHandle && handle != kAllOnesHandle;
}

// The constants the calls take, with their Windows values.
inline constexpr int kSmCxIcon = 11;                 // SM_CXICON
inline constexpr int kSmCyIcon = 12;                 // SM_CYICON
inline constexpr std::uint32_t kImageIcon = 1;       // IMAGE_ICON
inline constexpr std::uint32_t kBiRgb = 0;           // BI_RGB
inline constexpr std::uint32_t kDibRgbColors = 0;    // DIB_RGB_COLORS
inline constexpr std::uint16_t kApplicationIconResource = 32512;  // 0x7F00

// ICONINFO.
struct IconInfo {
  bool is_icon = false;
  std::uint32_t hotspot_x = 0;
  std::uint32_t hotspot_y = 0;
  Handle mask_bitmap = kNullHandle;
  Handle color_bitmap = kNullHandle;
};

// BITMAPINFOHEADER, which GetDIBits reads the wanted format from.
struct BitmapInfoHeader {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // Negative: rows from the top.
  std::uint16_t planes = 0;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = 0;
  std::uint32_t size_image = 0;
  std::int32_t x_pels_per_meter = 0;
  std::int32_t y_pels_per_meter = 0;
  std::uint32_t colors_used = 0;
  std::uint32_t colors_important = 0;
};

class IconCalls {
 public:
  virtual ~IconCalls() = default;

  // GetSystemMetrics(index).
  [[nodiscard]] virtual int get_system_metrics(int index) = 0;
  // GetModuleHandleW(nullptr): the executable itself.
  [[nodiscard]] virtual Handle get_module_handle() = 0;
  // LoadImageW(module, MAKEINTRESOURCEW(resource), type, width, height, flags).
  [[nodiscard]] virtual Handle load_image(Handle module, std::uint16_t resource, std::uint32_t type,
                                          int width, int height, std::uint32_t flags) = 0;
  // GetIconInfo(icon, &info); false for the call's zero result.
  [[nodiscard]] virtual bool get_icon_info(Handle icon, IconInfo& info) = 0;
  // CreateCompatibleDC(dc); kNullHandle for the screen.
  [[nodiscard]] virtual Handle create_compatible_dc(Handle dc) = 0;
  // GetDIBits(dc, bitmap, start, lines, bits, (BITMAPINFO*)&header, usage):
  // the number of scan lines copied into `bits`.
  [[nodiscard]] virtual int get_di_bits(Handle dc, Handle bitmap, std::uint32_t start,
                                        std::uint32_t lines, std::span<std::uint8_t> bits,
                                        BitmapInfoHeader& header, std::uint32_t usage) = 0;
  // DeleteDC, DeleteObject and DestroyIcon; false when the call fails.
  virtual bool delete_dc(Handle dc) = 0;
  virtual bool delete_object(Handle object) = 0;
  virtual bool destroy_icon(Handle icon) = 0;
  // GetLastError().
  [[nodiscard]] virtual std::uint32_t get_last_error() = 0;
};

}  // namespace trellis::win32

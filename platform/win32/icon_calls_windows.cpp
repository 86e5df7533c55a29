#include "platform/win32/icon_calls_windows.hpp"

#include <bit>
#include <cstddef>

#include <windows.h>

namespace trellis::win32 {

// The facade spells out the system's constants.
static_assert(kSmCxIcon == SM_CXICON && kSmCyIcon == SM_CYICON);
static_assert(kImageIcon == IMAGE_ICON && kBiRgb == BI_RGB && kDibRgbColors == DIB_RGB_COLORS);
// The facade's header is the system's, field for field.
static_assert(sizeof(BitmapInfoHeader) == sizeof(BITMAPINFOHEADER));
static_assert(offsetof(BitmapInfoHeader, planes) == offsetof(BITMAPINFOHEADER, biPlanes));
static_assert(offsetof(BitmapInfoHeader, compression) == offsetof(BITMAPINFOHEADER, biCompression));
static_assert(offsetof(BitmapInfoHeader, colors_important) ==
              offsetof(BITMAPINFOHEADER, biClrImportant));

namespace {

template <class T>
T native(Handle handle) {
  return reinterpret_cast<T>(handle);
}

template <class T>
Handle opaque(T handle) {
  return reinterpret_cast<Handle>(handle);
}

// The header followed by room for the largest colour table (256 entries),
// which GetDIBits writes after it for formats of 8 bits a pixel or fewer.
struct BitmapInfoWithColours {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

// Whether `size` bytes hold `lines` rows of the uncompressed format that
// `header` describes; rows end on a 4-byte boundary.
bool holds_lines(const BitmapInfoHeader& header, std::uint32_t lines, std::size_t size) {
  if (header.size != sizeof(BITMAPINFOHEADER) || header.width <= 0) return false;
  if (header.compression != BI_RGB && header.compression != BI_BITFIELDS) return false;
  switch (header.bit_count) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  const std::uint64_t row =
      (static_cast<std::uint64_t>(header.width) * header.bit_count + 31) / 32 * 4;
  return row * lines <= size;
}

}  // namespace

int WindowsIconCalls::get_system_metrics(int index) { return GetSystemMetrics(index); }

Handle WindowsIconCalls::get_module_handle() { return opaque(GetModuleHandleW(nullptr)); }

Handle WindowsIconCalls::load_image(Handle module, std::uint16_t resource, std::uint32_t type,
                                    int width, int height, std::uint32_t flags) {
  // MAKEINTRESOURCEW: the number stands in the name's place.
  const auto name = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(resource));
  return opaque(LoadImageW(native<HINSTANCE>(module), name, type, width, height, flags));
}

bool WindowsIconCalls::get_icon_info(Handle icon, IconInfo& info) {
  ICONINFO parts{};
  if (!GetIconInfo(native<HICON>(icon), &parts)) return false;
  info.is_icon = parts.fIcon != FALSE;
  info.hotspot_x = parts.xHotspot;
  info.hotspot_y = parts.yHotspot;
  info.mask_bitmap = opaque(parts.hbmMask);
  info.color_bitmap = opaque(parts.hbmColor);
  return true;
}

Handle WindowsIconCalls::create_compatible_dc(Handle dc) {
  return opaque(CreateCompatibleDC(native<HDC>(dc)));
}

int WindowsIconCalls::get_di_bits(Handle dc, Handle bitmap, std::uint32_t start,
                                  std::uint32_t lines, std::span<std::uint8_t> bits,
                                  BitmapInfoHeader& header, std::uint32_t usage) {
  if (!holds_lines(header, lines, bits.size())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BitmapInfoWithColours info{};
  info.header = std::bit_cast<BITMAPINFOHEADER>(header);
  const int copied = GetDIBits(native<HDC>(dc), native<HBITMAP>(bitmap), start, lines,
                               bits.empty() ? nullptr : bits.data(),
                               reinterpret_cast<BITMAPINFO*>(&info), usage);
  // The call completes the header, as it would the caller's own.
  header = std::bit_cast<BitmapInfoHeader>(info.header);
  return copied;
}

bool WindowsIconCalls::delete_dc(Handle dc) { return DeleteDC(native<HDC>(dc)) != FALSE; }

bool WindowsIconCalls::delete_object(Handle object) {
  return DeleteObject(native<HGDIOBJ>(object)) != FALSE;
}

bool WindowsIconCalls::destroy_icon(Handle icon) {
  return DestroyIcon(native<HICON>(icon)) != FALSE;
}

std::uint32_t WindowsIconCalls::get_last_error() { return GetLastError(); }

}  // namespace trellis::win32

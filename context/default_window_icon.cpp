#include "context/default_window_icon.hpp"

#include <algorithm>
#include <utility>

namespace brindell {

namespace {

namespace win32 = trellis::win32;

constexpr std::int32_t kFallbackIconSize = 32;

// Releases a handle that the calls gave, when it names something.
class HandleGuard {
 public:
  using Release = bool (win32::IconCalls::*)(win32::Handle);
  HandleGuard(win32::IconCalls& calls, win32::Handle handle, Release release)
      : calls_(calls), handle_(handle), release_(release) {}
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  ~HandleGuard() {
    if (win32::is_real_handle(handle_)) (void)(calls_.*release_)(handle_);
  }
  [[nodiscard]] win32::Handle get() const { return handle_; }

 private:
  win32::IconCalls& calls_;
  win32::Handle handle_;
  Release release_;
};

std::int32_t last_error_code(win32::IconCalls& calls) {
  return static_cast<std::int32_t>(calls.get_last_error());
}

// A failed call whose reason is the last Windows error. With none recorded,
// the failure still reads as one.
IconError last_error(win32::IconCalls& calls) {
  const std::int32_t code = hresult_from_win32(last_error_code(calls));
  return IconError{code == 0 ? kEFail : code, std::nullopt};
}

bool every_alpha_is_zero(const std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] != 0) return false;
  }
  return true;
}

std::int32_t icon_size(win32::IconCalls& calls, int metric) {
  const int size = calls.get_system_metrics(metric);
  return size > 0 ? size : kFallbackIconSize;
}

}  // namespace

std::int32_t hresult_from_win32(std::int32_t error) {
  if (error <= 0) return error;
  return static_cast<std::int32_t>(0x80070000U | (static_cast<std::uint32_t>(error) & 0xFFFFU));
}

std::expected<std::vector<std::uint8_t>, IconError> read_bitmap_pixels(
    win32::IconCalls& calls, win32::Handle bitmap, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) {
    return std::unexpected(IconError{kEFail, "a bitmap of " + std::to_string(width) + " x " +
                                                 std::to_string(height) + " pixels has no pixels"});
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 4);
  win32::BitmapInfoHeader header;
  header.size = 40;
  header.width = width;
  header.height = -height;  // Rows from the top.
  header.planes = 1;
  header.bit_count = 32;
  header.compression = win32::kBiRgb;

  const win32::Handle created = calls.create_compatible_dc(win32::kNullHandle);
  if (created == win32::kNullHandle) return std::unexpected(last_error(calls));
  const HandleGuard dc(calls, created, &win32::IconCalls::delete_dc);
  const int copied = calls.get_di_bits(dc.get(), bitmap, 0, static_cast<std::uint32_t>(height),
                                       pixels, header, win32::kDibRgbColors);
  if (copied == height) return pixels;

  std::string message = "GetDIBits copied " + std::to_string(copied) + " of " +
                        std::to_string(height) + " scan lines";
  const std::int32_t error = last_error_code(calls);
  const std::int32_t code = hresult_from_win32(error);
  if (error != 0 && code != 0) return std::unexpected(IconError{code, std::nullopt});
  return std::unexpected(IconError{kEFail, std::move(message)});
}

std::expected<trellis::RgbaImage, IconError> load_default_window_icon(win32::IconCalls& calls) {
  const std::int32_t width = icon_size(calls, win32::kSmCxIcon);
  const std::int32_t height = icon_size(calls, win32::kSmCyIcon);

  const win32::Handle module = calls.get_module_handle();
  if (module == win32::kNullHandle) return std::unexpected(last_error(calls));
  const win32::Handle loaded = calls.load_image(module, win32::kApplicationIconResource,
                                                win32::kImageIcon, width, height, 0);
  if (!win32::is_real_handle(loaded)) return std::unexpected(last_error(calls));
  // Released in the reverse order of these guards: colour bitmap, mask, icon.
  const HandleGuard icon(calls, loaded, &win32::IconCalls::destroy_icon);

  win32::IconInfo info{};
  if (!calls.get_icon_info(icon.get(), info)) return std::unexpected(last_error(calls));
  const HandleGuard mask(calls, info.mask_bitmap, &win32::IconCalls::delete_object);
  const HandleGuard color(calls, info.color_bitmap, &win32::IconCalls::delete_object);
  if (!win32::is_real_handle(info.color_bitmap)) {
    return std::unexpected(IconError{kENotSupported, "monochrome icons are not supported"});
  }

  auto pixels = read_bitmap_pixels(calls, color.get(), width, height);
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  if (every_alpha_is_zero(*pixels)) {
    // Without an alpha channel the mask says what is transparent.
    const auto mask_pixels = read_bitmap_pixels(calls, mask.get(), width, height);
    if (!mask_pixels) return std::unexpected(mask_pixels.error());
    const std::size_t count = std::min(pixels->size(), mask_pixels->size()) / 4;
    for (std::size_t i = 0; i < count; ++i) {
      (*pixels)[i * 4 + 3] = (*mask_pixels)[i * 4] == 0 ? 255 : 0;
    }
  }
  for (std::size_t i = 0; i + 3 < pixels->size(); i += 4) std::swap((*pixels)[i], (*pixels)[i + 2]);
  return trellis::RgbaImage{std::move(*pixels), static_cast<std::uint32_t>(width),
                            static_cast<std::uint32_t>(height)};
}

std::optional<trellis::RgbaImage> make_default_window_icon() {
  const auto calls = executable_icon_calls();
  auto icon = load_default_window_icon(*calls);
  if (!icon) return std::nullopt;
  return std::move(*icon);
}

}  // namespace brindell

#pragma once
// The image given to windows that have no icon of their own: the executable's
// icon resource 32512 at the system's icon size, as 8-bit RGBA pixels.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/lib/png.hpp"
#include "platform/win32/icon_calls.hpp"

namespace brindell {

// Why there is no icon: a Windows result code and, for some, a message. It
// never leaves the context builder.
struct IconError {
  std::int32_t code = 0;
  std::optional<std::string> message;

  friend bool operator==(const IconError&, const IconError&) = default;
};

inline constexpr std::int32_t kEFail = static_cast<std::int32_t>(0x80004005);
// The result code of the Windows error ERROR_NOT_SUPPORTED.
inline constexpr std::int32_t kENotSupported = static_cast<std::int32_t>(0x80070032);

// The result code of a Windows error number: a positive number in the
// Windows errors' facility, a zero or negative one (already a result code)
// unchanged.
[[nodiscard]] std::int32_t hresult_from_win32(std::int32_t error);

// The pixels of `bitmap` at `width` x `height`: four bytes a pixel (blue,
// green, red, a fourth byte), rows from the top; or why they cannot be read.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, IconError> read_bitmap_pixels(
    trellis::win32::IconCalls& calls, trellis::win32::Handle bitmap, std::int32_t width,
    std::int32_t height);

// The icon resource 32512 of the executable at the system's icon size, every
// handle released on every road; or why there is none.
[[nodiscard]] std::expected<trellis::RgbaImage, IconError> load_default_window_icon(
    trellis::win32::IconCalls& calls);

// The executable's icon resources, as the icon calls reach them.
[[nodiscard]] std::unique_ptr<trellis::win32::IconCalls> executable_icon_calls();

// The default window icon, or nothing when the executable's icon cannot be
// had; the reason is dropped, since a missing icon never stops start-up.
[[nodiscard]] std::optional<trellis::RgbaImage> make_default_window_icon();

}  // namespace brindell

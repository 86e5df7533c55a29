/*
 * Makes images for pages and reads them back. The three ways of making one, from raw pixels, file
 * bytes or a path, end in `keep`, which stores the image among the resources of the calling window
 * and answers with its number. The operations "rgba" and "size" find the image again by that
 * number through `read_image`. `read_image_value` serves other operation groups and accepts a
 * number, a path or bytes in one argument, giving the caller an image of its own.
 */
#include "platform/ipc/groups/image/image_group.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/core/application_core.hpp"
#include "platform/lib/image_file.hpp"

namespace trellis {

namespace {

using ImageHandle = std::shared_ptr<const RgbaImage>;

// The same cap as for decoded files.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

// Takes the whole result of decoding or reading, so that its callers can pass a failure straight
// in and have it answered as a rejection. Images are stored as const: whoever looks one up by
// number shares it and cannot change its pixels.
CommandReply keep(const CallingPage& page, Result<RgbaImage> image) {
  if (!image) return rejection(image.error());
  auto held = std::make_shared<const RgbaImage>(std::move(*image));
  return Json(page.app.core().pages.resources.add(page.window, std::move(held)));
}

CommandReply new_image(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  auto rgba = read_command_argument<std::vector<std::uint8_t>>(invocation, invocation.name, "rgba");
  const auto width = read_command_argument<std::uint32_t>(invocation, invocation.name, "width");
  const auto height = read_command_argument<std::uint32_t>(invocation, invocation.name, "height");
  if (!page) return std::unexpected(page.error());
  if (!rgba) return std::unexpected(rgba.error());
  if (!width) return std::unexpected(width.error());
  if (!height) return std::unexpected(height.error());
  // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits. Here it gives
  // 4294967296, which the cap of 67108864 pixels (8192 x 8192, for example) refuses.
  const std::uint64_t pixels = std::uint64_t{*width} * *height;
  if (pixels == 0 || pixels > kMaxPixels) {
    return std::unexpected(reject_command(fmt::format("the image size {}x{} is not supported", *width, *height)));
  }
  // Four bytes make a pixel, so a 2x3 image needs exactly 24 bytes. The cap above has been applied
  // by now, so the product cannot overflow.
  if (rgba->size() != pixels * 4) {
    return std::unexpected(reject_command(
        fmt::format("{} bytes are not the RGBA pixels of an image of {}x{}", rgba->size(), *width, *height)));
  }
  return keep(*page, RgbaImage{std::move(*rgba), *width, *height});
}

CommandReply from_bytes(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto bytes = read_command_argument<std::vector<std::uint8_t>>(invocation, invocation.name, "bytes");
  if (!page) return std::unexpected(page.error());
  if (!bytes) return std::unexpected(bytes.error());
  return keep(*page, decode_image_file(*bytes));
}

CommandReply from_path(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto path = read_command_argument<std::string>(invocation, invocation.name, "path");
  if (!page) return std::unexpected(page.error());
  if (!path) return std::unexpected(path.error());
  return keep(*page, read_image_file(*path));
}

std::expected<ImageHandle, Json> read_image(const CommandInvocation& invocation) {
  // The page is needed before the number can be looked up, since numbers are resolved for the
  // calling page.
  auto page = calling_page(invocation);
  if (!page) return std::unexpected(page.error());
  return read_resource_as<ImageHandle>(*page, invocation, "an image");
}

CommandReply rgba(const CommandInvocation& invocation) {
  const auto image = read_image(invocation);
  if (!image) return std::unexpected(image.error());
  return Json((*image)->pixels);
}

CommandReply size(const CommandInvocation& invocation) {
  const auto image = read_image(invocation);
  if (!image) return std::unexpected(image.error());
  return Json{{"width", (*image)->width}, {"height", (*image)->height}};
}

constexpr std::array<NamedOperation, 5> kOperations{{
    {"from_bytes", &answer_with<from_bytes>},
    {"from_path", &answer_with<from_path>},
    {"new", &answer_with<new_image>},
    {"rgba", &answer_with<rgba>},
    {"size", &answer_with<size>},
}};

}  // namespace

std::span<const NamedOperation> image_operations() { return kOperations; }

// The JSON type alone decides how the value is read: an integer is an image number, a string a
// path, an array the bytes of a file. Raw RGBA pixels are not accepted here; a page has to make an
// image with "new" first and pass its number.
std::expected<std::optional<RgbaImage>, Json> read_image_value(const CallingPage& page, const Json& value,
                                                               std::string_view command,
                                                               std::string_view key) {
  // An empty optional inside a successful result means that no image was asked for, which callers
  // must keep apart from an error.
  if (value.is_null()) return std::optional<RgbaImage>();
  const auto decoded = [](Result<RgbaImage> image) -> std::expected<std::optional<RgbaImage>, Json> {
    if (!image) return rejection(image.error());
    return std::optional<RgbaImage>(std::move(*image));
  };
  if (value.is_number_integer()) {
    const auto rid = read_argument_value<std::uint64_t>(value, command, key);
    if (!rid) return std::unexpected(rid.error());
    auto held = resource_as<ImageHandle>(page, *rid, "an image");
    if (!held) return std::unexpected(held.error());
    // Copies the pixels out of the shared image, so the result does not depend on how long the
    // page keeps its resource.
    return std::optional<RgbaImage>(**held);
  }
  if (value.is_string()) return decoded(read_image_file(value.get<std::string>()));
  if (value.is_array()) {
    const auto bytes = read_argument_value<std::vector<std::uint8_t>>(value, command, key);
    if (!bytes) return std::unexpected(bytes.error());
    // The array holds an encoded file, so its size and format come from decoding and not from
    // further arguments.
    return decoded(decode_image_file(*bytes));
  }
  return std::unexpected(reject_command(fmt::format(
      "invalid args `{}` for command `{}`: expected an image's number, the path of an image file or its bytes",
      key, command)));
}

}  // namespace trellis

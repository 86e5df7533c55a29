/*
 * Turns PNG or ICO bytes into an RgbaImage, choosing by the leading bytes and not by the file's
 * name. read_image_file checks kind and size before it loads anything, then passes the bytes to
 * decode_image_file. A PNG goes to decode_image; an icon goes to decode_icon, which picks one
 * directory entry and cuts out its data, itself either a PNG or a bitmap for decode_icon_bitmap.
 * The little-endian readers test no bounds, so lengths have to be checked before they are called.
 */
#include "platform/lib/image_file.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include <fmt/format.h>

namespace trellis {

namespace {

// As for PNG images: icons and small pictures only.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
// Tested before the buffer is allocated, so the file's size cannot ask for more memory than this.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The size is tested first because std::equal reads eight bytes however short the input is.
bool is_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

// Little-endian reads; the caller checks the bounds.
std::uint32_t u16_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The bytes 0x34 0x12 give 0x1234.
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return u16_at(bytes, at) | u16_at(bytes, at + 2) << 16;
}

// Keeps the bit pattern, so FF FF FF FF reads as -1, which the size test in decode_icon_bitmap
// then refuses.
std::int32_t i32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(u32_at(bytes, at));
}

// Rows of a bitmap end on a four-byte boundary.
std::uint64_t row_bytes(std::uint64_t width, std::uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// One image of an icon stored as a bitmap: a header, a colour table for up
// to 8 bits a pixel, the colour rows and the 1-bit mask rows, both from the
// bottom up. A mask bit of 1 is a transparent pixel; a 32-bit image whose
// alpha is 0 everywhere takes its transparency from the mask too.
Result<RgbaImage> decode_icon_bitmap(std::span<const std::uint8_t> dib) {
  // 40 bytes cover every fixed offset read below. A longer header is accepted as well; its extra
  // bytes are skipped, because the colour table starts at the header's own stated length.
  if (dib.size() < 40) return fail("the icon's bitmap header is cut short");
  const std::uint32_t header = u32_at(dib, 0);
  const std::int32_t width = i32_at(dib, 4);
  // The stored height counts colour rows and mask rows together, so a 32-pixel icon says 64.
  const std::int32_t double_height = i32_at(dib, 8);
  const std::uint32_t bits = u16_at(dib, 14);
  const std::uint32_t compression = u32_at(dib, 16);
  const std::uint32_t colours_used = u32_at(dib, 32);
  if (header < 40 || header > dib.size()) return fail("the icon's bitmap header is not supported");
  if (compression != 0) return fail("compressed icon bitmaps are not supported");
  // A double height of 1 would halve to 0. The signs are tested before the casts to unsigned,
  // which would make a negative side huge, and the pixel limit bounds the allocation and keeps the
  // offsets below far from overflowing.
  if (width <= 0 || double_height <= 1 ||
      std::uint64_t(width) * std::uint64_t(double_height / 2) > kMaxPixels) {
    return fail(fmt::format("the icon size {}x{} is not supported", width, double_height / 2));
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    return fail(fmt::format("icon bitmaps of {} bits a pixel are not supported", bits));
  }
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(double_height / 2);

  std::uint64_t at = header;
  std::uint64_t palette_size = 0;
  // A count of 0, or one too large for the depth, means the full table: at 4 bits, 0 and 20 both
  // give 16 entries, while 10 gives 10.
  if (bits <= 8) palette_size = colours_used != 0 && colours_used < (1U << bits) ? colours_used : 1U << bits;
  const std::uint64_t palette_at = at;
  at += palette_size * 4;
  const std::uint64_t colour_at = at;
  // For 17 pixels at 4 bits this is (68 + 31) / 32 * 4 = 12 bytes a row; the mask row of the same
  // image takes 4.
  const std::uint64_t colour_stride = row_bytes(w, bits);
  const std::uint64_t mask_at = colour_at + colour_stride * h;
  const std::uint64_t mask_stride = row_bytes(w, 1);
  // From here on the table and all colour rows are known to lie inside dib, so the loops index
  // them without further tests. The mask rows are covered by has_mask alone.
  if (mask_at > dib.size()) return fail("the icon's bitmap is cut short");
  // Some writers leave out the mask of a 32-bit image, which has its alpha.
  const bool has_mask = mask_at + mask_stride * h <= dib.size();

  RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(std::size_t{w} * h * 4);
  bool any_alpha = false;
  for (std::uint32_t y = 0; y < h; ++y) {
    // With 32 rows, output row 0 is read from stored row 31.
    const std::uint64_t row = colour_at + colour_stride * (h - 1 - y);
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* out = &image.pixels[(std::size_t{y} * w + x) * 4];
      if (bits == 32 || bits == 24) {
        const auto* in = &dib[row + std::uint64_t{x} * (bits / 8)];
        // Colours are stored blue, green, red and written out red first.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = bits == 32 ? in[3] : 0xFF;
        any_alpha = any_alpha || (bits == 32 && in[3] != 0);
      } else {
        const std::uint64_t bit = std::uint64_t{x} * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives a shift of 4 and x =
        // 1 a shift of 0, both in byte 0.
        const std::uint32_t shift = 8 - bits - static_cast<std::uint32_t>(bit % 8);
        const std::uint32_t index = (std::uint32_t{dib[row + bit / 8]} >> shift) & ((1U << bits) - 1);
        // A shortened table has no entry for the higher indexes; reading one would take bytes of
        // the colour rows for a colour.
        if (index >= palette_size) return fail("the icon's bitmap names a colour it has not");
        const auto* colour = &dib[palette_at + std::uint64_t{index} * 4];
        out[0] = colour[2];
        out[1] = colour[1];
        out[2] = colour[0];
        out[3] = 0xFF;
      }
    }
  }
  // Real alpha wins, and the mask is then not looked at.
  if (bits == 32 && any_alpha) return image;
  if (bits == 32) {
    // Alpha of 0 everywhere would leave nothing visible, so the image is made opaque before the
    // mask cuts out its pixels. Without a mask it stays opaque.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 0xFF;
  }
  if (!has_mask) return image;
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint64_t row = mask_at + mask_stride * (h - 1 - y);
    for (std::uint32_t x = 0; x < w; ++x) {
      // For x = 10 this tests bit 5 of the row's byte 1. Only alpha is cleared; the colour stays.
      if ((std::uint32_t{dib[row + x / 8]} >> (7 - x % 8)) & 1U) image.pixels[(std::size_t{y} * w + x) * 4 + 3] = 0;
    }
  }
  return image;
}

// The largest image of the icon, the one with the most bits a pixel among
// those of one size.
Result<RgbaImage> decode_icon(std::span<const std::uint8_t> bytes) {
  // The caller has already checked for the six bytes of the icon's header, so the count can be
  // read here.
  const std::uint32_t count = u16_at(bytes, 4);
  if (count == 0) return fail("the icon holds no image");
  // Each entry takes 16 bytes after the 6-byte header, so two images need at least 38 bytes.
  if (bytes.size() < 6 + std::size_t{count} * 16) return fail("the icon's directory is cut short");
  std::size_t best = 0;
  std::uint64_t best_area = 0;
  std::uint32_t best_bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + i * 16;
    // A side of 0 stands for 256.
    const std::uint64_t width = bytes[entry] == 0 ? 256 : bytes[entry];
    const std::uint64_t height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
    const std::uint32_t bits = u16_at(bytes, entry + 6);
    // The first entry is always taken, so best points at a real entry. The strict comparisons keep
    // the earlier of two equal ones.
    if (i == 0 || width * height > best_area || (width * height == best_area && bits > best_bits)) {
      best = entry;
      best_area = width * height;
      best_bits = bits;
    }
  }
  const std::uint64_t size = u32_at(bytes, best + 8);
  const std::uint64_t offset = u32_at(bytes, best + 12);
  // Both values have 32 bits and are added in 64, so the sum cannot wrap.
  if (size == 0 || offset + size > bytes.size()) return fail("the icon's image lies outside the file");
  const auto image = bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  // Goes to decode_image and not decode_image_file, so an icon nested in an icon is never
  // followed.
  if (is_png(image)) return decode_image(image);
  return decode_icon_bitmap(image);
}

}  // namespace

Result<RgbaImage> decode_image_file(std::span<const std::uint8_t> bytes) {
  if (is_png(bytes)) return decode_image(bytes);
  if (bytes.size() >= 6 && u16_at(bytes, 0) == 0 && u16_at(bytes, 2) == 1) return decode_icon(bytes);
  return fail("the image is neither a PNG nor an ICO file");
}

Result<RgbaImage> read_image_file(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code forms do not throw, so a missing path comes back as an Error like any other
  // failure.
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) {
    return fail(fmt::format("the image file {} cannot be read: it is no file", path.string()));
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileBytes) {
    return fail(fmt::format("the image file {} cannot be read: it is too large", path.string()));
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Also catches a file that could not be opened, since reading from a failed stream fails, and
  // one that has shrunk since its size was taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return fail(fmt::format("the image file {} cannot be read", path.string()));
  }
  return decode_image_file(bytes);
}

}  // namespace trellis

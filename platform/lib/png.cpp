#include "platform/lib/png.hpp"

#include <cstring>
#include <string>

#include <fmt/format.h>
#include <png.h>

namespace trellis {

namespace {

// Decoded images are only icons and small pictures; the cap keeps a hostile
// header from asking for gigabytes.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
constexpr std::uint32_t kBytesPerPixel = 4;

// libpng's simplified reader keeps its state behind `opaque`; freeing it is
// needed on every road out once reading began.
class ImageReader {
 public:
  ImageReader() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;
  ~ImageReader() { png_image_free(&image_); }

  png_image& image() { return image_; }

  std::string message() const {
    return image_.message[0] != '\0' ? std::string(image_.message) : std::string("unknown error");
  }

 private:
  png_image image_;
};

}  // namespace

Result<RgbaImage> decode_image(std::span<const std::uint8_t> png_bytes) {
  if (png_bytes.empty()) return fail("the image is empty");

  // libpng reports its failures through the image's message buffer; the
  // simplified reader never lets its internal long jump reach this frame.
  ImageReader reader;
  png_image& image = reader.image();
  if (png_image_begin_read_from_memory(&image, png_bytes.data(), png_bytes.size()) == 0) {
    return fail(fmt::format("the image cannot be read: {}", reader.message()));
  }
  if (image.width == 0 || image.height == 0 ||
      std::uint64_t{image.width} * std::uint64_t{image.height} > kMaxPixels) {
    return fail(fmt::format("the image size {}x{} is not supported", image.width, image.height));
  }

  image.format = PNG_FORMAT_RGBA;
  RgbaImage decoded;
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.pixels.resize(std::size_t{image.width} * image.height * kBytesPerPixel);
  const auto row_stride = static_cast<png_int_32>(image.width * kBytesPerPixel);
  if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), row_stride, nullptr) == 0) {
    return fail(fmt::format("the image cannot be decoded: {}", reader.message()));
  }
  // A warning (such as a damaged ancillary chunk) still yields a whole image.
  return decoded;
}

}  // namespace trellis

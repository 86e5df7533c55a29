/*
 * Checks decode_image on the tray icon built into the program, on damaged pieces and copies of it,
 * and on a PNG assembled here. The assembled one goes through append_chunk, which takes its byte
 * order from append_u32 and its checksum from crc32, so that the claimed size, not a bad checksum,
 * is what gets it refused.
 */
#include "platform/lib/png.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/resources.hpp"

namespace trellis {
namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works bit by bit: 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
// polynomial is mixed in without a branch. Empty input gives ~0xFFFFFFFF, which is 0.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers kind and data. A chunk without data
// is therefore 12 bytes: length 0, kind, checksum.
void append_chunk(std::vector<std::uint8_t>& out, std::string_view kind,
                  const std::vector<std::uint8_t>& data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(kind.begin(), kind.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  append_u32(out, crc32(body));
}

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

TEST(PngTest, DecodesTheEmbeddedTrayIcon) {
  const auto embedded = brindell::resources::tray_icon_png();
  EXPECT_EQ(std::vector<std::uint8_t>(embedded.begin(), embedded.end()),
            read_file(BRINDELL_SOURCE_DIR "/resources/tray-icon.png"));

  const auto image = decode_image(embedded);
  ASSERT_TRUE(image.has_value()) << image.error().message;
  EXPECT_EQ(image->width, 44u);
  EXPECT_EQ(image->height, 44u);
  // Asserted because pixel() indexes without a bounds check. 44 * 44 * 4 = 7744, and pixel (22,
  // 22) starts at (22 * 44 + 22) * 4 = 3960.
  ASSERT_EQ(image->pixels.size(), 7744u);
  const auto pixel = [&](std::size_t x, std::size_t y) {
    const std::size_t at = (y * 44 + x) * 4;
    return std::array<std::uint8_t, 4>{image->pixels[at], image->pixels[at + 1],
                                       image->pixels[at + 2], image->pixels[at + 3]};
  };
  EXPECT_EQ(pixel(0, 0)[3], 0) << "corners are transparent";
  EXPECT_EQ(pixel(22, 22), (std::array<std::uint8_t, 4>{0xE0, 0x7B, 0x22, 0xFF})) << "the frame";
}

TEST(PngTest, RejectsBrokenInput) {
  const auto icon = brindell::resources::tray_icon_png();
  const auto prefix = [&](std::size_t size) {
    const auto part = icon.first(size);
    return std::vector<std::uint8_t>(part.begin(), part.end());
  };
  const std::vector<std::uint8_t> truncated = prefix(icon.size() / 2);
  // 33 bytes hold the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of kind, 13 of
  // data, 4 of checksum.
  const std::vector<std::uint8_t> header_only = prefix(33);
  const std::vector<std::uint8_t> signature(kSignature.begin(), kSignature.end());
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', 0, 1, 2};
  std::vector<std::uint8_t> bad_crc(icon.begin(), icon.end());
  // Byte 29 is the first of the IHDR checksum (8 + 4 + 4 + 13), so the header's data stays intact.
  bad_crc[29] ^= 0x01u;

  const std::vector<std::uint8_t>* inputs[] = {&truncated, &header_only, &signature, &garbage, &bad_crc};
  for (const auto* bytes : inputs) {
    const auto image = decode_image(*bytes);
    EXPECT_FALSE(image.has_value()) << bytes->size() << " bytes";
    if (!image) {
      EXPECT_FALSE(image.error().message.empty());
    }
  }
  EXPECT_FALSE(decode_image({}).has_value());
}

TEST(PngTest, RefusesHugeImagesBeforeDecoding) {
  std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  // At four bytes a pixel this size would need 40,000,000,000 bytes, claimed by a file of 65.
  append_u32(header, 100000);
  append_u32(header, 100000);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  append_chunk(png, "IEND", {});

  const auto image = decode_image(png);
  ASSERT_FALSE(image.has_value());
  EXPECT_NE(image.error().message.find("100000x100000"), std::string::npos) << image.error().message;
}

}  // namespace
}  // namespace trellis

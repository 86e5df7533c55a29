#include "platform/lib/brotli.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/resources.hpp"

namespace trellis {
namespace {

// The placeholder page as the build compressed it: a stream of a known size.
std::vector<std::uint8_t> stream() {
  const auto bytes = brindell::resources::placeholder_page_br();
  return {bytes.begin(), bytes.end()};
}

TEST(Brotli, DecompressesAWholeStreamUpToItsExactSize) {
  const auto page = brotli_decompress(stream(), 118);
  ASSERT_TRUE(page) << page.error().message;
  EXPECT_EQ(page->size(), 118U);
  EXPECT_EQ(page->back(), '\n');
  EXPECT_EQ(brotli_decompress(stream(), 117).error().message,
            "the brotli stream holds more than 117 bytes");
}

TEST(Brotli, RefusesTruncatedTrailingAndDamagedStreams) {
  auto truncated = stream();
  truncated.pop_back();
  EXPECT_EQ(brotli_decompress(truncated, 1024).error().message, "the brotli stream ends early");
  EXPECT_EQ(brotli_decompress({}, 1024).error().message, "the brotli stream ends early");

  auto trailing = stream();
  trailing.push_back(0);
  EXPECT_EQ(brotli_decompress(trailing, 1024).error().message,
            "bytes follow the end of the brotli stream");

  // A window size of 9 bits is reserved in the stream header.
  const std::vector<std::uint8_t> damaged{0x11, 0x00, 0x00};
  const auto refused = brotli_decompress(damaged, 1024);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().message.starts_with("the brotli stream is damaged: "))
      << refused.error().message;
}

}  // namespace
}  // namespace trellis

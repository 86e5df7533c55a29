// Long hostile inputs parse (or fail) without crashing; timings belong in the benchmark.

#include <gtest/gtest.h>

#include <string>

#include "platform/url/url.hpp"

namespace {

using trellis::url::parse_url;

// Reserves the full length up front, so building inputs of several hundred thousand bytes takes
// one allocation.
std::string repeat(std::string_view chunk, std::size_t times) {
  std::string out;
  out.reserve(chunk.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.append(chunk);
  return out;
}

TEST(UrlHostileInput, DotSegmentsCollapse) {
  const auto url = parse_url("http://h" + repeat("/..", 200000));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "http://h/");
  const auto base = parse_url("http://h/a/b/c");
  ASSERT_TRUE(base);
  // Two of the "../" use up the folders a and b; the others stay at the root.
  const auto relative = parse_url(repeat("../", 350000) + "x", &*base);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->href(), "http://h/x");
  // As many segments are removed as were added, which leaves the bare root.
  const auto deep = parse_url("x:/" + repeat("a/", 100000) + repeat("../", 100000));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->href(), "x:/");
}

TEST(UrlHostileInput, PercentSigns) {
  const std::string percents = repeat("%", 100000);
  const auto path = parse_url("http://h/" + percents + "?" + percents + "#" + percents);
  ASSERT_TRUE(path);
  // Lone percent signs stay as they are in path, query and fragment: 11 + 300000 characters.
  EXPECT_EQ(path->href().size(), std::string("http://h/?#").size() + 3 * percents.size());
  EXPECT_FALSE(parse_url("http://" + percents));
  EXPECT_TRUE(parse_url("x://" + percents));
  // Each "%25" decodes to "%", which a domain may not contain.
  EXPECT_FALSE(parse_url("http://" + repeat("%25", 100000)));
}

TEST(UrlHostileInput, Brackets) {
  const std::string brackets = repeat("[", 50000);
  EXPECT_FALSE(parse_url("http://" + brackets));
  EXPECT_FALSE(parse_url("x://" + brackets));
  EXPECT_FALSE(parse_url("http://[" + repeat(":", 100000) + "]"));
  EXPECT_FALSE(parse_url("http://[" + repeat("1:", 100000) + "]"));
  // After "x:" the brackets are an opaque path, not a host.
  EXPECT_TRUE(parse_url("x:" + brackets));
}

TEST(UrlHostileInput, LongAuthorityAndHosts) {
  EXPECT_TRUE(parse_url("http://" + repeat("@", 100000) + "h/"));
  EXPECT_TRUE(parse_url("http://" + repeat("a:", 100000) + "@h/"));
  EXPECT_FALSE(parse_url("http://h:" + repeat("9", 100000) + "/"));
  // Leading zeros add nothing, so this is port 0, however many digits it has.
  EXPECT_TRUE(parse_url("http://h:" + repeat("0", 100000) + "/"));
  EXPECT_TRUE(parse_url("http://0x" + repeat("0", 100000) + "1.2/"));  // 1.0.0.2
  EXPECT_FALSE(parse_url("http://0x" + repeat("f", 100000) + ".2/"));
  EXPECT_TRUE(parse_url("http://" + repeat("a.", 200000) + "b/"));
  // A numeric last label makes the host an IPv4 address, which has at most four parts.
  EXPECT_FALSE(parse_url("http://" + repeat("1.", 200000) + "1/"));
  // Non-ASCII hosts go through IDNA: a huge one must still end, one way or the other.
  (void)parse_url("http://" + repeat("\xC3\xA9", 500000) + "/");
  (void)parse_url("http://" + repeat("\xC3\xA9.", 100000) + "/");
}

TEST(UrlHostileInput, InvalidBytesAndControls) {
  const auto bytes = parse_url("x:" + repeat("\xFF", 100000));
  ASSERT_TRUE(bytes);
  // Each \xFF becomes U+FFFD, three bytes written as nine characters; "x:" adds the 2.
  EXPECT_EQ(bytes->href().size(), 2 + 9 * 100000U);
  // The explicit length keeps the NUL, which a plain literal would lose. Trimming leaves an empty
  // input.
  EXPECT_FALSE(parse_url(repeat(std::string_view("\0", 1), 100000)));
  EXPECT_TRUE(parse_url("x:" + repeat("\t\n\r", 100000) + "y"));
}

}  // namespace

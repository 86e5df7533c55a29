// What a failed parse says, how bytes that are not UTF-8 come out, and the raw accessors.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/url/url.hpp"
#include "tests/platform/url/escaped_input.hpp"

namespace {

using trellis::url::parse_url;

struct FailureCase {
  const char* input;
  const char* reason;
};

// Test names show the input, with bytes outside printable ASCII escaped.
void PrintTo(const FailureCase& c, std::ostream* os) { brindell::testing::print_escaped(c.input, os); }

class UrlParseFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(UrlParseFailure, NamesTheReason) {
  const auto url = parse_url(GetParam().input);
  ASSERT_FALSE(url) << "parsed as " << url->href();
  EXPECT_EQ(url.error().reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, UrlParseFailure,
    testing::Values(FailureCase{"/widget", "relative URL without a base"},
                    FailureCase{"", "relative URL without a base"},
                    FailureCase{"https://app.example:99999/", "invalid port: out of range"},
                    FailureCase{"https://app.example:12a/", "invalid port"},
                    FailureCase{"https://a b/", "invalid host: forbidden code point"},
                    FailureCase{"https://%41%00/", "invalid host: forbidden code point"},
                    FailureCase{"https://[::1/", "invalid host: unclosed IPv6 address"},
                    FailureCase{"https://[1:::2]/", "invalid host: bad IPv6 address"},
                    FailureCase{"https://1.2.3.256/", "invalid host: bad IPv4 address"},
                    FailureCase{"https://\xC2\xAD/", "invalid host: empty domain"},
                    FailureCase{"https://\xEF\xB7\x90x/", "invalid host: not a valid domain name"},
                    // The Bidi rule holds across labels: "1a" cannot sit beside a Hebrew one.
                    FailureCase{"https://1a.\xD7\x90/", "invalid host: not a valid domain name"},
                    // An "xn--" label that decodes to one beginning with "xn--" again.
                    FailureCase{"https://xn--xn---epa.\xC3\xBC/",
                                "invalid host: not a valid domain name"},
                    FailureCase{"https:///", "missing host"},
                    FailureCase{"https://user@/", "missing host"}));

TEST(UrlParseFailure, OpaquePathBaseTakesOnlyAFragment) {
  const auto base = parse_url("mailto:someone@example.org");
  ASSERT_TRUE(base);
  const auto relative = parse_url("other", &*base);
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().reason, "relative URL against a base with an opaque path");
  const auto fragment = parse_url("#top", &*base);
  ASSERT_TRUE(fragment) << fragment.error().reason;
  EXPECT_EQ(fragment->href(), "mailto:someone@example.org#top");
}

// Ill-formed UTF-8 decodes to U+FFFD, one for each maximal ill-formed subsequence, which is
// then percent-encoded; in a host it makes the parse fail.
TEST(UrlInvalidUtf8, BecomesReplacementCharacters) {
  constexpr const char* kFffd = "%EF%BF%BD";
  struct Case {
    std::string input, href;
  };
  const Case cases[] = {
      {"https://x/\xFF", std::string("https://x/") + kFffd},
      {"https://x/a\xC3", std::string("https://x/a") + kFffd},
      // A truncated three-byte sequence is one subsequence, then the ASCII byte stands.
      {"https://x/\xE4\xBDz", std::string("https://x/") + kFffd + "z"},
      // A surrogate encoded in UTF-8 is three subsequences of one byte.
      {"https://x/?\xED\xA0\x80", std::string("https://x/?") + kFffd + kFffd + kFffd},
      // A tab between the bytes of a sequence breaks it: decoding comes before its removal.
      {"x:#\xE4\t\xBD\xA0", std::string("x:#") + kFffd + kFffd + kFffd},
      {"x:\xF4\x90\x80\x80", std::string("x:") + kFffd + kFffd + kFffd + kFffd},
  };
  for (const auto& c : cases) {
    const auto url = parse_url(c.input);
    ASSERT_TRUE(url) << c.href << ": " << url.error().reason;
    EXPECT_EQ(url->href(), c.href);
  }
  EXPECT_FALSE(parse_url("https://a\xFF" "b/"));
  EXPECT_FALSE(parse_url("https://a%FFb/"));
}

TEST(UrlRawParts, ReflectTheRecord) {
  const auto url = parse_url("HTTPS://u:p@Example.COM:8443/a/b?q=1#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://u:p@example.com:8443/a/b?q=1#f");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_TRUE(url->is_special());
  EXPECT_TRUE(url->has_host());
  EXPECT_EQ(url->username(), "u");
  EXPECT_EQ(url->password(), "p");
  EXPECT_EQ(url->host(), "example.com:8443");
  EXPECT_EQ(url->port_number(), 8443);
  EXPECT_EQ(url->query(), "q=1");
  EXPECT_EQ(url->fragment(), "f");
  EXPECT_EQ(url->origin(), "https://example.com:8443");

  const auto bare = parse_url("https://example.com:443?#");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->href(), "https://example.com/?#");
  EXPECT_EQ(bare->port_number(), std::nullopt);
  EXPECT_EQ(bare->port(), "");
  EXPECT_EQ(bare->query(), "");  // empty, not absent
  EXPECT_EQ(bare->search(), "");
  EXPECT_EQ(bare->fragment(), "");
  EXPECT_EQ(bare->hash(), "");

  const auto opaque = parse_url("mailto:a@b");
  ASSERT_TRUE(opaque);
  EXPECT_TRUE(opaque->has_opaque_path());
  EXPECT_FALSE(opaque->has_host());
  EXPECT_EQ(opaque->query(), std::nullopt);
}

}  // namespace

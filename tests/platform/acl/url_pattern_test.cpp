#include <gtest/gtest.h>

#include <string_view>

#include "platform/acl/url_pattern.hpp"
#include "platform/url/url.hpp"

namespace trellis::acl {
namespace {

struct MatchCase {
  std::string_view pattern;
  std::string_view url;
  bool matches;
};

bool pattern_matches(std::string_view pattern_text, std::string_view url_text) {
  const auto pattern = parse_url_pattern(pattern_text);
  EXPECT_TRUE(pattern.has_value()) << pattern_text << ": " << pattern.error().message;
  const auto url = trellis::url::parse_url(url_text);
  EXPECT_TRUE(url.has_value()) << url_text;
  if (!pattern || !url) return false;
  EXPECT_EQ(pattern->text(), pattern_text);
  return pattern->matches(url_components(*url));
}

TEST(UrlPattern, MatchesTheGrantForms) {
  const MatchCase cases[] = {
      {"http://localhost:*", "http://localhost:5173/widget?x=1#top", true},
      {"http://localhost:*", "http://localhost/", true},
      {"http://localhost:*", "http://LOCALHOST:1/", true},
      {"http://localhost:*", "https://localhost:5173/", false},
      {"http://localhost:*", "http://localhost.evil.example:5173/", false},
      {"http://localhost:*", "http://sub.localhost:5173/", false},
      {"http://127.0.0.1:*", "http://127.0.0.1:8080/", true},
      {"http://127.0.0.1:*", "http://0x7f.0.0.1/", true},
      {"http://127.0.0.1:*", "http://127.0.0.2:8080/", false},
      {"https://app.brindell.example", "https://app.brindell.example", true},
      {"https://app.brindell.example", "https://app.brindell.example/any/path?x#y", true},
      {"https://app.brindell.example", "https://app.brindell.example:443/", true},
      {"https://app.brindell.example", "https://app.brindell.example:8443/", false},
      {"https://app.brindell.example", "http://app.brindell.example/", false},
      {"https://app.brindell.example", "https://app.brindell.example.evil.com/", false},
      {"https://app.brindell.example", "https://xapp.brindell.example/", false},
      {"https://APP.Brindell.Example", "https://app.brindell.example/", true},
      {"https://*.brindell.example", "https://a.brindell.example", true},
      {"https://*.brindell.example", "https://x.y.z.brindell.example/p?q#f", true},
      {"https://*.brindell.example", "https://brindell.example/", false},
      {"https://*.brindell.example", "https://evilbrindell.example/", false},
      {"https://*.brindell.example", "https://brindell.example.evil.com/", false},
      {"https://*.brindell.example", "https://a.brindell.example:444/", false},
      {"https://*.brindell.example", "http://a.brindell.example/", false},
      // Hosts of other schemes keep their case, in the pattern as in the URL.
      {"foo://Host.Example", "foo://Host.Example/x", true},
      {"foo://Host.Example", "foo://host.example/x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pattern_matches(c.pattern, c.url), c.matches) << c.pattern << " vs " << c.url;
  }
}

// Omitted, empty and root paths, and omitted or empty search and hash, match
// anything; named ones match as written, with "*" for any run.
TEST(UrlPattern, AppliesTheRuleOnOmittedParts) {
  const MatchCase cases[] = {
      {"https://example.com/", "https://example.com/deep/path?q#f", true},
      {"https://example.com?", "https://example.com/p?anything", true},
      {"https://example.com/docs/*", "https://example.com/docs/a/b", true},
      {"https://example.com/docs/*", "https://example.com/doc", false},
      {"https://example.com/p?x=1", "https://example.com/p?x=1#f", true},
      {"https://example.com/p?x=1", "https://example.com/p?x=2", false},
      {"https://example.com/p?x=1", "https://example.com/p", false},
      {"https://example.com#top", "https://example.com/any?q#top", true},
      {"https://example.com#top", "https://example.com/#bottom", false},
      {"https://example.com:8080/a", "https://example.com:8080/a", true},
      {"https://example.com:8080/a", "https://example.com/a", false},
      {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pattern_matches(c.pattern, c.url), c.matches) << c.pattern << " vs " << c.url;
  }
}

TEST(UrlPattern, RejectsTextOutsideTheSubset) {
  for (const std::string_view text : {
           "",
           "/foo",
           "example.com",
           "data:text",
           "http{s}?://example.com",
           "https://(sub.)?example.com",
           "https://{sub.}?example.com",
           "https://example.com/:name",
           "https://example.com/(\\d+)",
           "https://example.com/*?foo",
           "https://example.com/a+",
           "https://example.com/a?b?c",
           "https://example.com/#a?b",
           "https://*",
           "https://a*.example.com",
           "https://*.",
           "https://example.*",
           "https://user@example.com",
           "https://[::1]/",
           "https://example.com:99999",
           "https://example.com:8x",
           "https://example.com:*8",
           "https://ex ample.com",
           "https://caf\xc3\xa9.example",
           "https://example.com/../x",
           "https://1.2.3",
           "https://*.1.2.3.4",
       }) {
    const auto pattern = parse_url_pattern(text);
    ASSERT_FALSE(pattern.has_value()) << text;
    EXPECT_TRUE(pattern.error().message.starts_with("invalid URL pattern \"" + std::string(text) +
                                                    "\": "))
        << pattern.error().message;
  }
}

}  // namespace
}  // namespace trellis::acl

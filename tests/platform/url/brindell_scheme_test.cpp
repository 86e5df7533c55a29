// The program's own links: how a "brindell" URL is written back by the parser.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/url/url.hpp"
#include "tests/platform/url/escaped_input.hpp"

namespace {

using trellis::url::parse_url;

struct Case {
  const char* input;
  std::optional<std::string> href;  // nothing: the text is no URL
};

// Test names show the input, with bytes outside printable ASCII escaped.
void PrintTo(const Case& c, std::ostream* os) { brindell::testing::print_escaped(c.input, os); }

class BrindellLink : public testing::TestWithParam<Case> {};

TEST_P(BrindellLink, SerializesAsExpected) {
  const Case& c = GetParam();
  const auto url = parse_url(c.input);
  if (!c.href) {
    EXPECT_FALSE(url) << "parsed as " << url->href();
  } else {
    ASSERT_TRUE(url) << url.error().reason;
    EXPECT_EQ(url->href(), *c.href);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, BrindellLink,
    testing::Values(
        // The sign-in link of the usual form comes out unchanged: no "/" is added before "?".
        Case{"brindell://auth?th=abc-DEF_123", "brindell://auth?th=abc-DEF_123"},
        Case{"brindell:auth?th=abc", "brindell:auth?th=abc"},
        Case{"brindell://", "brindell://"},
        // Only the scheme is lower-cased; the host keeps its case.
        Case{"BRINDELL://auth?th=x", "brindell://auth?th=x"},
        Case{"brindell://AuTh?th=x", "brindell://AuTh?th=x"},
        // Hosts with a forbidden code point and ports above 65535 do not parse.
        Case{"brindell://au th?th=x", std::nullopt},
        Case{"brindell://a<b?th=x", std::nullopt},
        Case{"brindell://a|b?th=x", std::nullopt},
        Case{"brindell://auth:70000?th=x", std::nullopt},
        Case{"brindell://auth:8x?th=x", std::nullopt},
        // A port stays, without leading zeros, since the scheme has no default port.
        Case{"brindell://auth:0080?th=x", "brindell://auth:80?th=x"},
        // Blanks, quotation marks and non-ASCII in the query are percent-encoded.
        Case{"brindell://auth?th=a b", "brindell://auth?th=a%20b"},
        Case{"brindell://auth?th=abc\"", "brindell://auth?th=abc%22"},
        Case{"brindell://auth?th=\xC3\xA9", "brindell://auth?th=%C3%A9"},
        Case{"brindell://auth?th=`{}'", "brindell://auth?th=`{}'"},
        Case{"brindell://auth#a`b c", "brindell://auth#a%60b%20c"},
        // Blanks and C0 controls at the ends are trimmed; tabs and newlines go everywhere.
        Case{" brindell://auth?th=abc", "brindell://auth?th=abc"},
        Case{"brindell://auth?th=abc \x01", "brindell://auth?th=abc"},
        Case{"brin\tdell://au\nth?t\rh=x", "brindell://auth?th=x"},
        // Percent escapes already present are kept exactly as written.
        Case{"brindell://auth?th=a%2fb%2F", "brindell://auth?th=a%2fb%2F"},
        Case{"brindell://a%2fb?th=x", "brindell://a%2fb?th=x"},
        // Controls and non-ASCII in the host are percent-encoded; dot segments resolve.
        Case{"brindell://h\x01st?th=x", "brindell://h%01st?th=x"},
        Case{"brindell://auth/a/../b/./c?th=x", "brindell://auth/b/c?th=x"},
        Case{"brindell://auth/{x} y", "brindell://auth/%7Bx%7D%20y"}));

TEST(BrindellLink, ComponentsOfTheSignInLink) {
  const auto url = parse_url("brindell://auth?th=abc-DEF_123");
  ASSERT_TRUE(url) << url.error().reason;
  EXPECT_EQ(url->scheme(), "brindell");
  EXPECT_EQ(url->protocol(), "brindell:");
  EXPECT_TRUE(url->has_host());
  EXPECT_EQ(url->hostname(), "auth");
  EXPECT_EQ(url->pathname(), "");
  EXPECT_EQ(url->query(), "th=abc-DEF_123");
  EXPECT_EQ(url->search(), "?th=abc-DEF_123");
  EXPECT_EQ(url->fragment(), std::nullopt);
  EXPECT_FALSE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());
  EXPECT_EQ(url->origin(), "null");
}

}  // namespace

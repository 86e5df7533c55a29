#include <gtest/gtest.h>

#include <string_view>

#include "platform/acl/glob.hpp"

namespace trellis::acl {
namespace {

struct GlobCase {
  std::string_view pattern;
  std::string_view label;
  bool matches;
};

TEST(GlobPattern, MatchesWholeLabelsCaseSensitively) {
  const GlobCase cases[] = {
      {"widget", "widget", true},
      {"widget", "Widget", false},
      {"widget", "widget2", false},
      {"widget", "my-widget", false},
      {"", "", true},
      {"", "main", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"main-*", "main-", true},
      {"main-*", "main-42", true},
      {"main-*", "main", false},
      {"*-*-end", "a-b-c-end", true},
      {"*-*-end", "a-end", false},
      {"a*b*c", "abbbbcbc", true},
      {"a*b*c", "abbbbcb", false},
      {"pane-?", "pane-1", true},
      {"pane-?", "pane-12", false},
      {"pane-?", "pane-\xc3\xa9", true},  // one character of two bytes
      {"?", "", false},
      {"[mw]ain", "main", true},
      {"[mw]ain", "wain", true},
      {"[mw]ain", "rain", false},
      {"win[0-9]", "win7", true},
      {"win[0-9]", "winx", false},
      {"win[!0-9]", "winx", true},
      {"win[^0-9]", "win7", false},
      {"[]x]", "]", true},
      {"[a-]", "-", true},
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"x]", "x]", true},
  };
  for (const auto& c : cases) {
    const auto glob = compile_glob_pattern(c.pattern);
    ASSERT_TRUE(glob.has_value()) << c.pattern;
    EXPECT_EQ(glob->text(), c.pattern);
    EXPECT_EQ(glob->matches(c.label), c.matches) << c.pattern << " vs " << c.label;
  }
}

TEST(GlobPattern, RejectsMalformedText) {
  for (const std::string_view text : {"[abc", "[", "[!", "[]", "trailing\\", "[z-a]", "[\xc3\xa9]"}) {
    const auto glob = compile_glob_pattern(text);
    ASSERT_FALSE(glob.has_value()) << text;
    EXPECT_TRUE(glob.error().message.starts_with("invalid glob pattern")) << glob.error().message;
  }
}

}  // namespace
}  // namespace trellis::acl

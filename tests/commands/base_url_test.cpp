#include "commands/base_url.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "context/settings.hpp"

namespace {

using brindell::base_url_from;
using brindell::web_app_base_url;
using brindell::web_app_origin;

struct BaseCase {
  std::optional<std::string> raw;
  std::optional<std::string> expected;  // Nothing: the built-in origin.
};

TEST(WebAppBaseUrl, ComesFromTheRawValueOrTheBuiltInOrigin) {
  const BaseCase cases[] = {
      {std::nullopt, std::nullopt},
      {"", ""},
      {"http://localhost:5173", "http://localhost:5173"},
      {"http://localhost:5173///", "http://localhost:5173"},
      {"///", ""},
      {"https://x.example/app/", "https://x.example/app"},
      {"https://x.example/caf\xc3\xa9/", "https://x.example/caf\xc3\xa9"},
      // Only "/" is removed: a backslash and blanks stay, and so does a "/"
      // that they follow.
      {"https://x.example\\", "https://x.example\\"},
      {"https://x.example/\\", "https://x.example/\\"},
      {" https://x.example/ ", " https://x.example/ "},
      {"https://x.example/\t", "https://x.example/\t"},
      // Not valid UTF-8: a stray byte, and an encoded lone surrogate.
      {"https://x.example/\xff", std::nullopt},
      {"https://x.example/\xed\xa0\x80", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string raw_text = c.raw ? "\"" + *c.raw + "\"" : "unset";
    const auto raw = c.raw ? std::optional<std::string_view>(*c.raw) : std::nullopt;
    EXPECT_EQ(base_url_from(raw), c.expected.value_or(web_app_origin())) << raw_text;
  }
}

TEST(WebAppBaseUrl, ReadsTheEnvironmentOnEveryCall) {
  // No other thread runs yet in this process, so setenv races with nothing.
  ASSERT_EQ(::setenv("BRINDELL_URL", "http://localhost:5173/", 1), 0);
  EXPECT_EQ(web_app_base_url(), "http://localhost:5173");
  ASSERT_EQ(::setenv("BRINDELL_URL", "", 1), 0);
  EXPECT_EQ(web_app_base_url(), "");
  ASSERT_EQ(::setenv("BRINDELL_URL", "http://h\xff", 1), 0);
  EXPECT_EQ(web_app_base_url(), web_app_origin());
  ASSERT_EQ(::unsetenv("BRINDELL_URL"), 0);
  EXPECT_EQ(web_app_base_url(), web_app_origin());
}

}  // namespace

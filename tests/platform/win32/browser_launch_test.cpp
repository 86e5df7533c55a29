/*
 * Pins the exact command line that rundll32_command_line builds for an address, comparing whole
 * strings so that any change in spacing or quoting shows. The tests use it as a plain string
 * function and start no process.
 */
#include "platform/win32/browser_launch.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;
using trellis::win32::rundll32_command_line;

TEST(Rundll32CommandLine, EnclosesTheAddressOnlyWhenItMustAndNeverTheHandler) {
  const struct {
    std::string_view url;
    std::string_view line;
  } cases[] = {
      {"https://app.brindell.example/#today",
       R"("rundll32" url.dll,FileProtocolHandler https://app.brindell.example/#today)"},
      {"https://x.example/a b",
       R"("rundll32" url.dll,FileProtocolHandler "https://x.example/a b")"},
      {"https://x.example/\tb",
       "\"rundll32\" url.dll,FileProtocolHandler \"https://x.example/\tb\""},
      // A quotation mark gets a backslash, and the backslashes before it are
      // doubled; so are those before the closing quote of an enclosed address.
      {R"(https://x.example/a\"b\)",
       R"("rundll32" url.dll,FileProtocolHandler https://x.example/a\\\"b\)"},
      {R"(https://x.example/a\"b c\)",
       R"("rundll32" url.dll,FileProtocolHandler "https://x.example/a\\\"b c\\")"},
      {"", R"("rundll32" url.dll,FileProtocolHandler "")"},
  };
  for (const auto& c : cases) {
    // Comparing with an optional makes a refused address an ordinary mismatch, with nothing
    // dereferenced.
    EXPECT_EQ(rundll32_command_line(c.url), std::optional<std::string>(c.line)) << c.url;
  }
}

TEST(Rundll32CommandLine, AnAddressWithANulCannotBePassed) {
  // The sv suffix keeps the literal's full length; converted from a plain char pointer, the
  // address would end before the NUL and be accepted.
  EXPECT_EQ(rundll32_command_line("https://x.example/\0evil"sv), std::nullopt);
}

TEST(Rundll32CommandLine, StartsWithoutAConsoleWindowOnly) {
  EXPECT_EQ(trellis::win32::kBrowserLaunchFlags, 0x08000000u);
}

}  // namespace

/*
 * Checks windows_command_line from two sides: against encodings written out by hand, and by
 * decoding its result with parse_arguments, which must give the original argument back. An error
 * in the expected text therefore shows even when the encoder agrees with it. Further tests cover
 * several arguments, none at all, and input that has no command line and yields nullopt.
 */
#include "platform/win32/command_line.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/process_flags.hpp"

namespace trellis::win32 {
namespace {

using namespace std::string_literals;

// The C run time's reading of a command line's arguments (after the program
// name): backslashes are literal unless they precede a quote, where each pair
// gives one backslash and an odd one makes the quote literal.
std::vector<std::string> parse_arguments(const std::string& line) {
  std::vector<std::string> args;
  // The line must open with the program name in quotes. The search starts at 1 to skip the opening
  // quote: in "rundll32" the closing one is at 9, so reading starts at 10.
  std::size_t at = line.find('"', 1) + 1;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == line.size()) break;
    std::string arg;
    bool quoted = false;
    while (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
      std::size_t backslashes = 0;
      for (; at < line.size() && line[at] == '\\'; ++at) ++backslashes;
      if (at < line.size() && line[at] == '"') {
        // Five backslashes and a quote give two backslashes and a literal quote: 5 / 2 = 2, and
        // the odd one escapes the quote.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else {
          // The quote itself is not stored, so a bare pair of quotes still yields an argument, the
          // empty one.
          quoted = !quoted;
        }
        ++at;
      } else {
        arg.append(backslashes, '\\');
        // The test is repeated because the backslashes have moved the position on; without it, a
        // space after an unquoted trailing backslash would join the argument.
        if (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) arg += line[at++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

TEST(CommandLineTest, EncodesArgumentsByTheRunTimeConvention) {
  struct Case {
    std::string arg;
    std::string encoded;
  };
  const Case cases[] = {
      {"url.dll,FileProtocolHandler", "url.dll,FileProtocolHandler"},
      {"https://app.example/?next=desktop", "https://app.example/?next=desktop"},
      {"https://app.example/a b", R"("https://app.example/a b")"},
      {"a\tb", "\"a\tb\""},
      {"", R"("")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a"b)", R"(a\"b)"},
      {R"(a\\"b)", R"(a\\\\\"b)"},
      {R"(C:\dir\file)", R"(C:\dir\file)"},
      {R"(trailing\\)", R"(trailing\\)"},
      {R"(a b\)", R"("a b\\")"},
      {R"(a b\\)", R"("a b\\\\")"},
      {R"(\\server\share dir\)", R"("\\server\share dir\\")"},
  };
  for (const Case& c : cases) {
    const auto line = windows_command_line("rundll32", std::vector<std::string>{c.arg});
    ASSERT_TRUE(line.has_value()) << c.arg;
    EXPECT_EQ(*line, "\"rundll32\" " + c.encoded) << c.arg;
    EXPECT_EQ(parse_arguments(*line), std::vector<std::string>{c.arg}) << *line;
  }
}

TEST(CommandLineTest, BuildsTheBrowserLaunch) {
  const std::vector<std::string> args = {"url.dll,FileProtocolHandler", "https://app.example/#today"};
  EXPECT_EQ(windows_command_line("rundll32", args),
            R"("rundll32" url.dll,FileProtocolHandler https://app.example/#today)");
  EXPECT_EQ(windows_command_line("rundll32", {}), R"("rundll32")");
  EXPECT_EQ(kCreateNoWindow, 0x08000000u);
}

TEST(CommandLineTest, RefusesWhatCannotBePassed) {
  const std::vector<std::string> nul = {"url.dll,FileProtocolHandler", "https://a.example/\0x"s};
  EXPECT_EQ(windows_command_line("rundll32", nul), std::nullopt);
  // A quote in the program name is refused, while one in an argument is escaped.
  EXPECT_EQ(windows_command_line("run\"dll32", {}), std::nullopt);
  EXPECT_EQ(windows_command_line("run\0dll32"s, {}), std::nullopt);
}

}  // namespace
}  // namespace trellis::win32

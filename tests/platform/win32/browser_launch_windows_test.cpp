#include "platform/win32/browser_launch_windows.hpp"

#include <string>

#include <gtest/gtest.h>

#include "windows_test_support.hpp"

namespace trellis::win32 {
namespace {

using namespace std::string_view_literals;
using testing::TemporaryFolder;

// The real URL handler under Wine hands the address on to the xdg-open that
// the test registration puts first on PATH, which records it in the working
// folder. Wine's handler percent-encodes it on the way: a space becomes %20.
TEST(OpenInBrowser, TheAddressReachesTheDesktopsUrlHandler) {
  const TemporaryFolder folder;
  const testing::WorkingFolder working(folder.path());
  const auto opened = open_in_browser("https://app.brindell.example/a b?next=desktop#today");
  ASSERT_TRUE(opened.has_value()) << opened.error().message;
  EXPECT_EQ(testing::wait_for_file(folder.path() / L"xdg-open.record"),
            "https://app.brindell.example/a%20b?next=desktop#today\n");
}

TEST(OpenInBrowser, AnAddressWithANulIsRefused) {
  const auto opened = open_in_browser("https://app.brindell.example/\0evil"sv);
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().message, "the address holds a NUL character");
}

}  // namespace
}  // namespace trellis::win32

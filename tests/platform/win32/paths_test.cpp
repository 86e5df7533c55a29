/*
 * Checks the pure string functions that build folder paths, registry keys and open commands, with
 * fixed inputs and no access to the system.
 */
#include <gtest/gtest.h>

#include "platform/win32/known_folders.hpp"
#include "platform/win32/url_scheme_key.hpp"

namespace trellis::win32 {
namespace {

TEST(PathsTest, KnownFolderDirectories) {
  EXPECT_EQ(windows_config_dir(R"(C:\Users\Ann\AppData\Roaming)", "com.brindell.desktop"),
            R"(C:\Users\Ann\AppData\Roaming\com.brindell.desktop)");
  EXPECT_EQ(windows_log_dir(R"(C:\Users\Ann\AppData\Local)", "com.brindell.desktop"),
            R"(C:\Users\Ann\AppData\Local\com.brindell.desktop\logs)");
}

TEST(PathsTest, UrlSchemeKey) {
  EXPECT_EQ(windows_url_scheme_key("brindell"), R"(Software\Classes\brindell)");
  EXPECT_EQ(windows_url_scheme_key("web+x.y-z1"), R"(Software\Classes\web+x.y-z1)");
  // A backslash would name a subkey or climb out of the intended one, and a scheme must begin with
  // a letter, so these give no key at all.
  for (const char* bad : {"", "1x", "a\\b", "a b", "..\\x", "a/b"}) {
    EXPECT_EQ(windows_url_scheme_key(bad), std::nullopt) << bad;
  }
}

TEST(PathsTest, UrlSchemeValues) {
  EXPECT_EQ(windows_url_scheme_description("brindell"), "URL:brindell Protocol");
  EXPECT_EQ(windows_url_scheme_command(R"(C:\Program Files\Brindell\brindell.exe)"),
            R"("C:\Program Files\Brindell\brindell.exe" "%1")");
  // A quote would end the path early and make the rest of it arguments.
  for (std::string_view bad : {std::string_view(""), std::string_view(R"(C:\a" --x ")"),
                               std::string_view("C:\\a\0b", 6)}) {
    // The third path has an explicit length of 6, which keeps the NUL and the b after it; without
    // the length the view would stop after 4 characters.
    EXPECT_EQ(windows_url_scheme_command(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace trellis::win32

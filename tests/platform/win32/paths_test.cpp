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
  for (const char* bad : {"", "1x", "a\\b", "a b", "..\\x", "a/b"}) {
    EXPECT_EQ(windows_url_scheme_key(bad), std::nullopt) << bad;
  }
}

TEST(PathsTest, UrlSchemeValues) {
  const auto values = windows_url_scheme_values("brindell", R"(C:\Program Files\Brindell\brindell.exe)");
  ASSERT_TRUE(values);
  EXPECT_EQ(*values, (std::vector<RegistryValue>{
                         {R"(Software\Classes\brindell)", "", "URL:brindell"},
                         {R"(Software\Classes\brindell)", "URL Protocol", ""},
                         {R"(Software\Classes\brindell\shell\open\command)", "",
                          R"("C:\Program Files\Brindell\brindell.exe" "%1")"},
                     }));
  EXPECT_FALSE(windows_url_scheme_values("a\\b", R"(C:\brindell.exe)"));
  EXPECT_FALSE(windows_url_scheme_values("brindell", R"(C:\"x".exe)"));
  EXPECT_FALSE(windows_url_scheme_values("brindell", std::string_view("C:\\a\0b", 6)));
  EXPECT_FALSE(windows_url_scheme_values("brindell", ""));
}

}  // namespace
}  // namespace trellis::win32

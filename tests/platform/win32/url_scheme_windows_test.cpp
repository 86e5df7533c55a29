#include "platform/win32/url_scheme_windows.hpp"

#include <optional>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/utf16_windows.hpp"
#include "windows_test_support.hpp"

namespace trellis::win32 {
namespace {

// A string value as stored under the current user's root key; nothing when the
// key or the value is missing or is not a string.
std::optional<std::string> read_string(const std::string& key, const wchar_t* name) {
  const std::wstring wide_key = testing::wide(key);
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The size counts the terminating NUL.
  value.resize(bytes / sizeof(wchar_t) - 1);
  return utf16_to_utf8(value).value();
}

// A scheme of the test's own, whose keys go again at its end.
class UrlSchemeRegistration : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, testing::wide(key_).c_str());
    EXPECT_FALSE(read_string(key_, nullptr).has_value());
  }

  const std::string scheme_ = "brindell-test" + std::to_string(GetCurrentProcessId());
  const std::string key_ = "Software\\Classes\\" + scheme_;
};

TEST_F(UrlSchemeRegistration, WritesTheKeyItsValuesAndTheOpenCommand) {
  const std::string program = "C:\\Program Files\\Brindell D\xC3\xA9sktop \xE6\x97\xA5\\brindell.exe";
  // A second registration finds the keys and writes the same values.
  for (int round = 0; round < 2; ++round) {
    const auto registered = register_url_scheme(scheme_, program);
    ASSERT_TRUE(registered.has_value()) << registered.error().message;
    EXPECT_EQ(read_string(key_, nullptr), "URL:" + scheme_ + " Protocol");
    EXPECT_EQ(read_string(key_, L"URL Protocol"), "");
    EXPECT_EQ(read_string(key_ + "\\shell\\open\\command", nullptr), "\"" + program + "\" \"%1\"");
  }
}

TEST_F(UrlSchemeRegistration, WritesNothingForWhatWouldNameAnotherKeyOrCommand) {
  const auto bad_scheme = register_url_scheme(scheme_ + "\\shell", "C:\\brindell.exe");
  ASSERT_FALSE(bad_scheme.has_value());
  EXPECT_EQ(bad_scheme.error().message, "\"" + scheme_ + "\\shell\" is not a URL scheme");
  const auto bad_path = register_url_scheme(scheme_, "C:\\brindell.exe\" --evil \"");
  ASSERT_FALSE(bad_path.has_value());
  EXPECT_EQ(bad_path.error().message, "the program path cannot stand in a command");
  EXPECT_FALSE(read_string(key_, nullptr).has_value());
}

}  // namespace
}  // namespace trellis::win32

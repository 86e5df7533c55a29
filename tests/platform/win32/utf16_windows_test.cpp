#include "platform/win32/utf16_windows.hpp"

#include <string>

#include <gtest/gtest.h>

namespace trellis::win32 {
namespace {

using namespace std::string_literals;

TEST(Utf16Conversion, RoundTripsEveryCharacterAndKeepsNul) {
  const struct {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"", L""},
      {"C:\\Users\\Ann", L"C:\\Users\\Ann"},
      {"Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC", L"Zo\u00EB \u65E5\u672C"},
      // A character beyond the first plane takes a surrogate pair.
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"\xEF\xBF\xBD", L"\uFFFD"},
      {"a\0b"s, L"a\0b"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16Conversion, InvalidUtf8IsAnErrorNotAReplacement) {
  for (const char* invalid : {
           "\x80",              // a continuation byte alone
           "a\xC3",             // a sequence cut short at the end
           "\xC3(",             // ... and before another character
           "\xC0\xAF",          // an overlong form of "/"
           "\xE0\x80\xAF",      // ... in three bytes
           "\xED\xA0\x80",      // a surrogate
           "\xF4\x90\x80\x80",  // beyond U+10FFFF
           "\xFF",
       }) {
    const auto converted = utf8_to_utf16(invalid);
    ASSERT_FALSE(converted.has_value()) << invalid;
    EXPECT_EQ(converted.error().message, "the text is not valid UTF-8");
  }
}

TEST(Utf16Conversion, AnUnpairedSurrogateIsAnErrorNotAReplacement) {
  for (const wchar_t* invalid : {L"\xD800", L"x\xDC00y", L"\xDE00\xD83D", L"a\xD83D"}) {
    const auto converted = utf16_to_utf8(invalid);
    ASSERT_FALSE(converted.has_value());
    EXPECT_EQ(converted.error().message, "the text is not valid UTF-16");
  }
}

}  // namespace
}  // namespace trellis::win32

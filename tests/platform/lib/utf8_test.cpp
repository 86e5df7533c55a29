/*
 * Checks to_valid_utf8 and is_valid_utf8 against one table, so that a text counts as valid exactly
 * when the repair leaves it unchanged.
 */
#include "platform/lib/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace trellis {
namespace {

TEST(Utf8, RepairReplacesEachFaultOnceAndKeepsValidText) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A cut-off sequence that began well gives one U+FFFD, but in "\xED\xA0\x80" the second byte can
  // never follow the first, so each byte is a fault. Literals are split before "b" and "a" because
  // a hex escape would swallow those letters.
  const Case cases[] = {
      {"gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is a character
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                               // a truncated sequence is one fault
      {"\xE2\x82" "a", "\xEF\xBF\xBD" "a"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                   // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
      {"\x80", "\xEF\xBF\xBD"},                                   // lone continuation byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(to_valid_utf8(c.in), c.out);
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out);
    EXPECT_TRUE(is_valid_utf8(c.out));
  }
}

}  // namespace
}  // namespace trellis

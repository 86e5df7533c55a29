/*
 * Feeds parse_accelerator two tables: spellings it must accept, each with the modifier bits and
 * key name expected, and spellings it must refuse with an error. The expected bits are built by
 * bits() from the Modifier values, so the tables don't depend on their numbers.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/accelerator.hpp"

namespace {

using trellis::Accelerator;
using trellis::Modifier;

// Joins the flags with OR, so their order and repeats make no difference, and an empty list gives
// 0. The casts are needed because | works on int.
constexpr std::uint8_t bits(std::initializer_list<Modifier> modifiers) {
  std::uint8_t value = 0;
  for (const auto modifier : modifiers) {
    value = static_cast<std::uint8_t>(value | static_cast<std::uint8_t>(modifier));
  }
  return value;
}

struct Parsed {
  std::string_view text;
  Accelerator expected;
};

TEST(ParseAccelerator, AcceptsModifiersAndOneKey) {
  // Different spellings must end in one form: "q" becomes "Q", "Esc" becomes "Escape", "-" becomes
  // "Minus". "CmdOrCtrl" stands for control, while "CMD" alone stands for super.
  const Parsed cases[] = {
      {"CmdOrCtrl+Q", {bits({Modifier::control}), "Q"}},
      {"CommandOrControl+q", {bits({Modifier::control}), "Q"}},
      {"Ctrl+Shift+F5", {bits({Modifier::control, Modifier::shift}), "F5"}},
      {"control+alt+delete", {bits({Modifier::control, Modifier::alt}), "Delete"}},
      {"Alt+Space", {bits({Modifier::alt}), "Space"}},
      {"Option+Tab", {bits({Modifier::alt}), "Tab"}},
      {"Super+K", {bits({Modifier::super}), "K"}},
      {"CMD+1", {bits({Modifier::super}), "1"}},
      {"Shift+F24", {bits({Modifier::shift}), "F24"}},
      {"F1", {0, "F1"}},
      {"Ctrl+Esc", {bits({Modifier::control}), "Escape"}},
      {"Ctrl+Return", {bits({Modifier::control}), "Enter"}},
      {"Ctrl+PageDown", {bits({Modifier::control}), "PageDown"}},
      {"Alt+ArrowUp", {bits({Modifier::alt}), "Up"}},
      {"Ctrl+Plus", {bits({Modifier::control}), "Plus"}},
      {"Ctrl+-", {bits({Modifier::control}), "Minus"}},
      {"Ctrl+,", {bits({Modifier::control}), "Comma"}},
      {" Ctrl + Q ", {bits({Modifier::control}), "Q"}},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = trellis::parse_accelerator(text);
    // Asserted because the next line reads the value; the first failure therefore ends the whole
    // table.
    ASSERT_TRUE(parsed) << text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(ParseAccelerator, RefusesWhatIsNotOneKeyAfterItsModifiers) {
  const std::string_view cases[] = {
      "",             // empty
      "   ",          // only spaces
      "Ctrl",         // modifier without key
      "Ctrl+Shift",   // modifiers without key
      "Ctrl+A+B",     // two keys
      "Q+Ctrl",       // modifier after the key
      "Ctrl+Ctrl+Q",  // repeated modifier
      "Cmd+Meta+Q",   // one modifier under two names
      "Nonsense+",    // unknown name, trailing "+"
      "Ctrl+Nonsense",
      "Hyper+Q",
      "+",
      "Ctrl++",
      "+Q",
      "Ctrl++Q",
      "F0",
      "F25",
      "F05",
      "Ctrl+\xc3\xa9",  // a non-ASCII key
      "Ctrl+QQ",
  };
  // Checked without stopping, so one run shows every text that was wrongly accepted.
  for (const auto text : cases) {
    auto parsed = trellis::parse_accelerator(text);
    EXPECT_FALSE(parsed) << '"' << text << "\" parsed";
    if (!parsed) {
      // The message has to say what kind of text was wrong, since the caller may show it far from
      // the setting.
      EXPECT_NE(parsed.error().message.find("accelerator"), std::string::npos) << text;
    }
  }
}

}  // namespace

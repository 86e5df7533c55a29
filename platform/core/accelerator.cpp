/*
 * Turns text such as "Ctrl+Shift+F5" into a set of modifier bits and one canonical key name. The
 * parser cuts the text at each plus sign, trims the part and looks it up first as a modifier, then
 * as a key. The first part that breaks a rule ends the parse with an error that quotes the whole
 * text.
 */
#include "platform/core/accelerator.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/lib/ascii.hpp"

namespace trellis {

namespace {

// Strips spaces and tabs only, so a part holding a line break stays unknown. The result is a view
// into the caller's text.
std::string_view trim(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Aliases map to one value, so the duplicate check in parse_accelerator sees "Ctrl+Control" as the
// same modifier given twice.
std::optional<Modifier> modifier_named(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Modifier>, 13> names{{
      {"shift", Modifier::shift},
      {"control", Modifier::control},
      {"ctrl", Modifier::control},
      {"alt", Modifier::alt},
      {"option", Modifier::alt},
      {"super", Modifier::super},
      {"cmd", Modifier::super},
      {"command", Modifier::super},
      {"meta", Modifier::super},
      // The platform's primary modifier: control everywhere this program runs.
      {"cmdorctrl", Modifier::control},
      {"cmdorcontrol", Modifier::control},
      {"commandorctrl", Modifier::control},
      {"commandorcontrol", Modifier::control},
  }};
  for (const auto& [known, modifier] : names) {
    if (equals_ignoring_ascii_case(name, known)) return modifier;
  }
  return std::nullopt;
}

// Expects a non-empty name, since it reads the first character unchecked; parse_accelerator
// rejects empty parts beforehand.
std::optional<std::string> key_named(std::string_view name) {
  if (name.size() == 1) {
    const char c = name.front();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      return std::string(1, to_ascii_upper(c));
    }
    static constexpr std::array<std::pair<char, std::string_view>, 11> punctuation{{
        {'-', "Minus"},
        {'=', "Equal"},
        {',', "Comma"},
        {'.', "Period"},
        {'/', "Slash"},
        {'\\', "Backslash"},
        {';', "Semicolon"},
        {'\'', "Quote"},
        {'`', "Backquote"},
        {'[', "BracketLeft"},
        {']', "BracketRight"},
    }};
    for (const auto& [known, key] : punctuation) {
      if (c == known) return std::string(key);
    }
    // A one-character name ends here, so the function-key test below has at least one character
    // after the "F".
    return std::nullopt;
  }
  // F1 to F24.
  if ((name.front() == 'f' || name.front() == 'F') && name.size() <= 3) {
    const auto digits = name.substr(1);
    // A leading zero is refused, so "F05" is no key. "F12" leaves "12", which adds up to 1 * 10 +
    // 2 = 12, while "F25" is out of range, matches nothing in the table either and is reported as
    // unknown.
    if (digits.front() != '0' && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      int number = 0;
      for (const char d : digits) number = number * 10 + (d - '0');
      if (number >= 1 && number <= 24) return fmt::format("F{}", number);
    }
  }
  // The right-hand name is what callers get: "Return" and "Enter" both give "Enter", and "ArrowUp"
  // gives "Up".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 34> named{{
      {"Space", "Space"},
      {"Tab", "Tab"},
      {"Enter", "Enter"},
      {"Return", "Enter"},
      {"Escape", "Escape"},
      {"Esc", "Escape"},
      {"Backspace", "Backspace"},
      {"Delete", "Delete"},
      {"Del", "Delete"},
      {"Insert", "Insert"},
      {"Home", "Home"},
      {"End", "End"},
      {"PageUp", "PageUp"},
      {"PageDown", "PageDown"},
      {"Up", "Up"},
      {"Down", "Down"},
      {"Left", "Left"},
      {"Right", "Right"},
      {"ArrowUp", "Up"},
      {"ArrowDown", "Down"},
      {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"},
      {"Plus", "Plus"},
      {"Minus", "Minus"},
      {"Equal", "Equal"},
      {"Comma", "Comma"},
      {"Period", "Period"},
      {"Slash", "Slash"},
      {"Backslash", "Backslash"},
      {"Semicolon", "Semicolon"},
      {"Quote", "Quote"},
      {"Backquote", "Backquote"},
      {"PrintScreen", "PrintScreen"},
      {"Pause", "Pause"},
  }};
  for (const auto& [known, key] : named) {
    if (equals_ignoring_ascii_case(name, known)) return std::string(key);
  }
  return std::nullopt;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  const auto invalid = [text](std::string_view why) {
    return fail(fmt::format("invalid accelerator \"{}\": {}", text, why));
  };
  if (trim(text).empty()) return invalid("it is empty");
  Accelerator accelerator;
  bool have_key = false;
  std::string_view rest = text;
  while (true) {
    const auto plus = rest.find('+');
    // Without a further plus sign the length is npos, and substr then takes all that remains.
    const auto part = trim(rest.substr(0, plus));
    // A lone, leading, trailing or doubled "+" leaves an empty part; the plus
    // key itself is written "Plus".
    if (part.empty()) return invalid("\"+\" must stand between two names");
    if (const auto modifier = modifier_named(part)) {
      if (have_key) return invalid("modifiers must come before the key");
      // Each modifier is one bit of the mask, so order among modifiers does not matter:
      // "Shift+Ctrl+Q" and "Ctrl+Shift+Q" give equal results.
      const auto bit = static_cast<std::uint8_t>(*modifier);
      if ((accelerator.modifiers & bit) != 0) {
        return invalid(fmt::format("the modifier \"{}\" is given twice", part));
      }
      accelerator.modifiers = static_cast<std::uint8_t>(accelerator.modifiers | bit);
    } else if (auto key = key_named(part)) {
      if (have_key) return invalid("it names more than one key");
      accelerator.key = std::move(*key);
      have_key = true;
    } else {
      return invalid(fmt::format("unknown key or modifier \"{}\"", part));
    }
    if (plus == std::string_view::npos) break;
    // After a trailing plus sign, as in "Ctrl+", this leaves an empty rest; the next pass finds an
    // empty part and rejects the text.
    rest.remove_prefix(plus + 1);
  }
  if (!have_key) return invalid("it has modifiers but no key");
  return accelerator;
}

}  // namespace trellis

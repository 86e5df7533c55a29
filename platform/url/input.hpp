#pragma once
// What the parser does to its input before the state machine runs.

#include <string>
#include <string_view>

namespace trellis::url {

// Whether text is well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The standard's UTF-8 decode, written back as UTF-8: every maximal ill-formed subsequence
// becomes U+FFFD.
[[nodiscard]] std::string repair_utf8(std::string_view text);

// Prepares the parser's input: invalid UTF-8 is repaired, C0 controls and spaces at either end
// are trimmed and every tab, line feed and carriage return is removed. The result views either
// input itself or storage, which is used only when something had to change.
[[nodiscard]] std::string_view prepare_input(std::string_view input, std::string& storage);

}  // namespace trellis::url

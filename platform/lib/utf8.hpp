#pragma once
// Well-formed UTF-8, and the repair of text that comes in as bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace trellis {

// The first sequence of `text` (not empty): its length and whether it encodes
// a scalar value in its shortest form. An invalid sequence's length is its
// longest prefix that could have begun a valid one (at least one byte), so
// that one fault is one unit of repair.
struct Utf8Sequence {
  std::size_t length;
  bool valid;
};
[[nodiscard]] Utf8Sequence first_utf8_sequence(std::string_view text);

// Whether `text` is well-formed UTF-8. NUL is a character like any other.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// `text` with U+FFFD in place of each invalid sequence; valid text comes back
// unchanged.
[[nodiscard]] std::string to_valid_utf8(std::string_view text);

}  // namespace trellis

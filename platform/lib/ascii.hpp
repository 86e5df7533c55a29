#pragma once
// Case of ASCII letters, independent of the locale; other bytes pass unchanged.

#include <cstddef>
#include <string_view>

namespace trellis {

[[nodiscard]] constexpr char to_ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr char to_ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr bool equals_ignoring_ascii_case(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (to_ascii_lower(left[i]) != to_ascii_lower(right[i])) return false;
  }
  return true;
}

}  // namespace trellis

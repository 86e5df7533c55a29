#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trellis::win32 {

// The registry key, under the current user's root key, that registers a URL
// scheme for that user alone: "Software\Classes\" and the scheme. Nothing when
// `scheme` is not a URL scheme (a letter, then letters, digits, "+", "-" or
// "."), since a backslash in it would name some other key.
[[nodiscard]] std::optional<std::string> windows_url_scheme_key(std::string_view scheme);

}  // namespace trellis::win32

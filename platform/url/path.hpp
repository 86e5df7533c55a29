#pragma once
// Path helpers of the standard: dot segments, Windows drive letters and shortening.
// Paths are kept as their serialization, every segment preceded by "/".

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/url/scheme.hpp"

namespace trellis::url {

// "." or "%2e", letter case ignored.
[[nodiscard]] bool is_single_dot_segment(std::string_view segment);
// "..", ".%2e", "%2e." or "%2e%2e", letter case ignored.
[[nodiscard]] bool is_double_dot_segment(std::string_view segment);

// An ASCII letter followed by ":" or "|".
[[nodiscard]] bool is_windows_drive_letter(std::string_view s);
// An ASCII letter followed by ":".
[[nodiscard]] bool is_normalized_windows_drive_letter(std::string_view s);
// A drive letter that is the whole text or is followed by "/", "\", "?" or "#".
[[nodiscard]] bool starts_with_windows_drive_letter(std::string_view s);

// The first segment of a serialized path, without its "/".
[[nodiscard]] std::string_view first_segment(std::string_view path);

// Removes the last segment of the path that runs from path_start to the end of href, except the
// drive letter that is the only segment of a file path.
void shorten(std::string& href, std::size_t path_start, SchemeKind kind);

}  // namespace trellis::url

#pragma once
// The pure path operations of the path group, on Linux paths as texts: "/"
// separates components, a path that begins with "/" is absolute, and "."
// and ".." are the current and the parent directory. Nothing here looks at
// the file system; ".." is taken away with the component before it, as text.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis {

[[nodiscard]] bool is_absolute_path(std::string_view path);

// Without empty and "." components, each ".." taken away with the component
// before it (at the root it is dropped; at the start of a relative path it
// stays); "." for an empty result, and with the trailing "/" kept.
[[nodiscard]] std::string normalize_path(std::string_view path);

// The non-empty paths one after another, with "/" between, normalized: an
// absolute path after the first one is a component like any other. "." when
// there is nothing to join.
[[nodiscard]] std::string join_paths(std::span<const std::string> paths);

// The absolute path that the paths lead to from `working_directory` (an
// absolute path), read as one `cd` after another: an absolute path starts
// again from the root. Normalized, with no trailing "/" but the root's.
[[nodiscard]] std::string resolve_paths(std::span<const std::string> paths,
                                        std::string_view working_directory);

// The path without its last component (trailing "/" and "." left out): "."
// for a relative path of one component, "/" for one below the root. An error
// for a path without a component ("", "/", ".").
[[nodiscard]] Result<std::string> path_dirname(std::string_view path);

// The last component, without `extension` when it ends with it and holds more
// than it. An error when there is none or when it is "..".
[[nodiscard]] Result<std::string> path_basename(std::string_view path,
                                                std::optional<std::string_view> extension);

// What follows the last "." of the last component, unless that "." begins it
// (".profile" has none). An error when there is no extension.
[[nodiscard]] Result<std::string> path_extension(std::string_view path);

}  // namespace trellis

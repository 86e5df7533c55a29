#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::win32 {

// The registry key, under the current user's root key, that registers a URL
// scheme for that user alone: "Software\Classes\" and the scheme. Nothing when
// `scheme` is not a URL scheme (a letter, then letters, digits, "+", "-" or
// "."), since a backslash in it would name some other key.
[[nodiscard]] std::optional<std::string> windows_url_scheme_key(std::string_view scheme);

// The default value of the scheme's key, which names it as a URL scheme:
// "URL:", the scheme and " Protocol".
[[nodiscard]] std::string windows_url_scheme_description(std::string_view scheme);

// The command that the shell runs for a link of the scheme: the program's path
// between double quotes, a blank, then "%1" between double quotes, which the
// shell fills in with the link. Nothing when the path is empty or holds a
// double quote or a NUL character, which no Windows path does: a quote would
// end the path early and make the rest of it arguments of the command.
[[nodiscard]] std::optional<std::string> windows_url_scheme_command(std::string_view program_path);

}  // namespace trellis::win32

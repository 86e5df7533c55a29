#pragma once

// Registering a URL scheme for the current Windows user.

#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// Makes links of `scheme` open the program at `program_path`, for the current
// user alone: under HKEY_CURRENT_USER, the key windows_url_scheme_key with
// windows_url_scheme_description as its default value and an empty
// "URL Protocol" value, and its subkey "shell\open\command" with
// windows_url_scheme_command as its default value. Keys that exist are opened
// and their values replaced, so registering again writes the same. The error
// is that of the first call that fails, or says why the scheme or the path
// cannot be written.
[[nodiscard]] Status register_url_scheme(std::string_view scheme, std::string_view program_path);

}  // namespace trellis::win32

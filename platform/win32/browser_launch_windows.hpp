#pragma once

// Opening an address in the default browser on Windows.

#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// Starts the URL handler (rundll32_command_line) for `url` without a console
// window and does not wait for it. Fails when the address holds a NUL
// character and when the handler cannot be started.
[[nodiscard]] Status open_in_browser(std::string_view url);

}  // namespace trellis::win32

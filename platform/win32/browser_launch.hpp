#pragma once

// How Windows opens an address in the default browser: the system's URL
// handler, "rundll32" with "url.dll,FileProtocolHandler", started without a
// console window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/process_flags.hpp"

namespace trellis::win32 {

// The URL handler's program, named without a folder.
inline constexpr std::string_view kUrlHandlerProgram = "rundll32";

// The only creation flag of the start.
inline constexpr std::uint32_t kBrowserLaunchFlags = kCreateNoWindow;

// The command line that starts the URL handler for `url`: the quoted program
// name, then "url.dll,FileProtocolHandler" and the address as two arguments.
// Nothing when the address holds a NUL character, which cannot be passed.
[[nodiscard]] std::optional<std::string> rundll32_command_line(std::string_view url);

}  // namespace trellis::win32

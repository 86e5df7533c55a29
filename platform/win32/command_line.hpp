#pragma once

// The command line that starting a Windows process hands to the new program.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trellis::win32 {

// The program name between double quotes, then each argument after one space,
// encoded by the C run-time convention so that the program's standard parsing
// gives every argument back unchanged. Nothing when an argument holds a NUL
// character, or the program name a NUL or a double quote, since neither can be
// passed.
[[nodiscard]] std::optional<std::string> windows_command_line(std::string_view program,
                                                              std::span<const std::string> args);

}  // namespace trellis::win32

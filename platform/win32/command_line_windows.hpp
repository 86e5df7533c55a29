#pragma once

// The arguments this process was started with, as Windows hands them over.

#include <string>
#include <vector>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// The process's command line (GetCommandLineW) split by the standard parsing
// (CommandLineToArgvW) into UTF-8 arguments, the program first. An error when
// the line cannot be split or an argument is not valid UTF-16.
[[nodiscard]] Result<std::vector<std::string>> command_line_arguments();

}  // namespace trellis::win32

#pragma once

// Starting another program on Windows and leaving it to run on its own.

#include <cstdint>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// Starts `program` with `command_line` (which names the program first) and the
// creation `flags`. The program is named without a folder and looked for as
// "program.exe" in the folder of this process's executable, the system folder,
// the Windows folder, then each folder of PATH in order; the working folder is
// never searched, so that a file planted there is not run. The program
// inherits the standard streams, the environment and the working folder. The
// handles of its process and of its first thread are closed at once: nothing
// waits for it. Fails when the program is not found, when the text cannot be
// handed to Windows, and when Windows refuses the start.
[[nodiscard]] Status start_process(std::string_view program, std::string_view command_line,
                                   std::uint32_t flags);

}  // namespace trellis::win32

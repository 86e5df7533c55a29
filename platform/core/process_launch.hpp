#pragma once
// Starting another program and leaving it to run on its own.

#include <string>
#include <string_view>
#include <vector>

#include "platform/lib/error.hpp"

namespace trellis {

// Whether a started program stays in this process's session or leads one of
// its own, which outlives this process and its terminal.
enum class Session { inherited, own };

// Starts `program` (searched in PATH when it names no directory) with `args`,
// each handed over as one argument exactly as given: no shell ever reads them.
// The program inherits the environment and the standard streams, and nothing
// else of this process. It is not waited for, and it is reaped when it ends,
// so no zombie stays behind. Fails when an argument or the program name holds
// a NUL character, and when the program cannot be started, a missing program
// included (the C library reports a failed exec as the start's error).
[[nodiscard]] Status launch_detached(const std::string& program,
                                     const std::vector<std::string>& args,
                                     Session session = Session::inherited);

// Starts `program` as launch_detached does and waits for it to end. Its exit
// status; an error when it cannot be started or is ended by a signal.
[[nodiscard]] Result<int> run_to_completion(const std::string& program,
                                            const std::vector<std::string>& args);

// Opens `url` with the desktop's URL handler, "xdg-open".
[[nodiscard]] Status open_with_xdg_open(std::string_view url);

}  // namespace trellis

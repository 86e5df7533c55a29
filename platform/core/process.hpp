#pragma once
// The one way out of the process.

#include <string_view>

namespace trellis {

// Flushes standard output and error and ends the process with `code`, without
// running static destructors while other threads may still use them. Every
// road that ends the program goes through here.
[[noreturn]] void end_process(int code);

// Writes `text` and a line feed to standard error in one write.
void write_to_stderr(std::string_view text);

}  // namespace trellis

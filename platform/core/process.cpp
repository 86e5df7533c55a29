/*
 * Ends the process and writes to standard error directly through the descriptor.
 */
#include "platform/core/process.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace trellis {

void end_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  // _exit skips the flush that exit would do, so all open C output streams are flushed here.
  std::fflush(nullptr);
  ::_exit(code);
}

void write_to_stderr(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace trellis

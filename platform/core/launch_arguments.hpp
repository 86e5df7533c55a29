#pragma once
// The process's own command line, as the program and its services read it.

#include <string>
#include <vector>

namespace trellis {

// Records the arguments once, at the program's entry and before any other
// thread starts. Arguments are bytes on Linux: each is turned into UTF-8 text
// here, with U+FFFD in place of each invalid sequence, so that everything
// after this point handles text.
void set_launch_arguments(int argc, char** argv);

// The recorded arguments, the program path first; empty before they are set.
[[nodiscard]] const std::vector<std::string>& launch_arguments();

}  // namespace trellis

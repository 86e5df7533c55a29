#pragma once
// Counts the program's calls of operator new, to show what a parse allocates.

#include <cstddef>

namespace brindell::bench {

// How many times operator new has been called so far.
[[nodiscard]] std::size_t allocation_count();

}  // namespace brindell::bench

#pragma once
// Watching the process's own threads by name.

#include <chrono>
#include <string_view>

namespace brindell::testing {

// Whether no thread of this process is named `name` by the deadline.
[[nodiscard]] bool wait_for_threads_to_end(std::string_view name,
                                           std::chrono::milliseconds deadline = std::chrono::seconds(20));

}  // namespace brindell::testing

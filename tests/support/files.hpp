#pragma once
// Reading files that a test or the program under test has written.

#include <chrono>
#include <filesystem>
#include <string>

namespace brindell::testing {

// Reads a whole file; empty when it does not exist.
[[nodiscard]] std::string read_file(const std::filesystem::path& path);

// Whether `path` exists by the deadline (a file another process writes, say).
[[nodiscard]] bool wait_for_file(const std::filesystem::path& path,
                                 std::chrono::milliseconds deadline = std::chrono::seconds(20));

}  // namespace brindell::testing

#pragma once
// Reading files that a test or the program under test has written.

#include <filesystem>
#include <string>

namespace brindell::testing {

// Reads a whole file; empty when it does not exist.
[[nodiscard]] std::string read_file(const std::filesystem::path& path);

}  // namespace brindell::testing

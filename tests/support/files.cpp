/*
 * Reads whole files and polls for a file to appear.
 */
#include "tests/support/files.hpp"

#include <fstream>
#include <sstream>
#include <thread>

namespace brindell::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!std::filesystem::exists(path)) {
    // Tested after the look at the file, so a file already there counts even with a zero deadline.
    // Existence does not mean the writer has finished.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace brindell::testing

/*
 * Finds this process's threads by name under Linux's /proc and polls until none is left.
 */
#include "tests/support/threads.hpp"

#include <filesystem>
#include <thread>

#include "tests/support/files.hpp"

namespace brindell::testing {

namespace {

bool has_thread_named(std::string_view name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::string comm = read_file(task.path() / "comm");
    // The kernel ends the name with a newline. It keeps at most 15 characters, so a longer `name`
    // never matches. A thread that ended meanwhile reads as empty.
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm == name) return true;
  }
  return false;
}

}  // namespace

bool wait_for_threads_to_end(std::string_view name, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (has_thread_named(name)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace brindell::testing

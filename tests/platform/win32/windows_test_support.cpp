/*
 * Gives the Windows tests their scoped folders, the location of the helper programs and a way to
 * wait for another process's output. The two folder classes do their work in the constructor and
 * undo it in the destructor, ignoring errors there since a destructor must not throw. Setup
 * failures throw instead, which fails the test that needed the folder.
 */
#include "windows_test_support.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <windows.h>

#include "platform/win32/utf16_windows.hpp"

namespace trellis::win32::testing {

namespace {

using namespace std::chrono_literals;

constexpr auto kFileWait = 30s;

std::filesystem::path temporary_root() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  // GetTempPathW returns the length without the NUL, or the size it needs when the buffer is too
  // small, so a result above the buffer's size means nothing was written.
  if (length == 0 || length > buffer.size()) throw std::runtime_error("GetTempPathW failed");
  buffer.resize(length);
  return std::filesystem::path(buffer);
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path root = temporary_root();
  for (;;) {
    path_ = root /
            ("brindell-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    // create_directory returns false when the folder already exists, perhaps left by an earlier
    // process with the same id. The loop then takes the next number, so the folder is new and
    // empty; other errors throw.
    if (std::filesystem::create_directory(path_)) return;
  }
}

TemporaryFolder::~TemporaryFolder() {
  // A program that the test started may still have the folder open; what
  // stays behind lies in the test run's own Wine prefix.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::utf8(std::string_view name) const {
  return utf16_to_utf8((path_ / wide(name)).native()).value();
}

WorkingFolder::WorkingFolder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::filesystem::path test_program_folder() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // When the path does not fit, the call cuts it short and returns the full buffer size, so an
  // equal length counts as a failure.
  if (length == 0 || length == buffer.size()) throw std::runtime_error("GetModuleFileNameW failed");
  buffer.resize(length);
  return std::filesystem::path(buffer).parent_path();
}

std::optional<std::string> wait_for_file(const std::filesystem::path& path) {
  // The steady clock keeps the deadline fixed even if the system time is changed during the wait.
  const auto until = std::chrono::steady_clock::now() + kFileWait;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // An empty file gives an empty string, which callers can tell apart from the nothing returned at
  // the deadline.
  content << in.rdbuf();
  return content.str();
}

std::wstring wide(std::string_view text) { return utf8_to_utf16(text).value(); }

}  // namespace trellis::win32::testing

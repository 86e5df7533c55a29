#include "platform/win32/process_windows.hpp"

#include <array>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/win32/error_windows.hpp"
#include "platform/win32/handles_windows.hpp"
#include "platform/win32/utf16_windows.hpp"

namespace trellis::win32 {

namespace {

// A text that a call of the GetSystemDirectoryW kind writes: it returns the
// length written, the size it needs (its NUL included) when the buffer is too
// small, or 0 on failure.
template <class Call>
Result<std::wstring> read_system_text(std::string_view name, Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const auto written = static_cast<std::size_t>(call(text.data(), static_cast<UINT>(text.size())));
    if (written == 0) return last_windows_error(name);
    const bool fits = written < text.size();
    text.resize(written);
    if (fits) return text;
  }
}

// The folder of this process's executable.
Result<std::wstring> executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD written = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (written == 0) return last_windows_error("GetModuleFileNameW");
    // A path that fills the buffer may have been cut short.
    if (written < path.size()) {
      path.resize(written);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L'\\');
  if (separator == std::wstring::npos) return fail("the executable's path names no folder");
  path.resize(separator);
  return path;
}

// The folders of PATH, in order; none when it is unset or empty. A folder may
// stand between double quotes.
std::vector<std::wstring> path_folders() {
  std::vector<std::wstring> folders;
  auto value = read_system_text("GetEnvironmentVariableW", [](wchar_t* buffer, UINT size) {
    return GetEnvironmentVariableW(L"PATH", buffer, size);
  });
  if (!value) return folders;
  std::wstring_view rest = *value;
  while (!rest.empty()) {
    const std::size_t end = rest.find(L';');
    std::wstring folder(rest.substr(0, end));
    std::erase(folder, L'"');
    if (!folder.empty()) folders.push_back(std::move(folder));
    rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 1);
  }
  return folders;
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Result<std::wstring> find_program(std::string_view program) {
  if (program.empty() ||
      program.find_first_of(std::string_view("\\/:\0", 4)) != std::string_view::npos) {
    return fail("\"" + std::string(program) + "\" is not a program name without a folder");
  }
  auto name = utf8_to_utf16(program);
  if (!name) return name;
  *name += L".exe";
  std::vector<std::wstring> folders;
  // A folder that cannot be read is left out of the search, not the end of it.
  if (auto own = executable_folder()) folders.push_back(std::move(*own));
  if (auto system = read_system_text("GetSystemDirectoryW", GetSystemDirectoryW)) {
    folders.push_back(std::move(*system));
  }
  if (auto windows = read_system_text("GetWindowsDirectoryW", GetWindowsDirectoryW)) {
    folders.push_back(std::move(*windows));
  }
  for (std::wstring& folder : path_folders()) folders.push_back(std::move(folder));
  for (std::wstring& folder : folders) {
    if (!folder.ends_with(L'\\')) folder += L'\\';
    folder += *name;
    if (is_file(folder)) return std::move(folder);
  }
  return fail("\"" + std::string(program) + ".exe\" was not found");
}

// An inheritable copy of a standard stream's handle for the new program, or
// none when this process has no such stream.
UniqueHandle inheritable_standard_handle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  const HANDLE self = GetCurrentProcess();
  if (!DuplicateHandle(self, handle, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) return nullptr;
  return UniqueHandle(copy);
}

}  // namespace

Status start_process(std::string_view program, std::string_view command_line, std::uint32_t flags) {
  auto path = find_program(program);
  if (!path) return std::unexpected(path.error());
  auto line = utf8_to_utf16(command_line);
  if (!line) return std::unexpected(line.error());
  // Windows reads the command line up to its first NUL: the rest would be lost.
  if (line->find(L'\0') != std::wstring::npos) return fail("the command line holds a NUL character");

  // The standard streams are handed over as inheritable copies, which are
  // closed here again once the program has its own.
  const std::array<UniqueHandle, 3> streams{inheritable_standard_handle(STD_INPUT_HANDLE),
                                            inheritable_standard_handle(STD_OUTPUT_HANDLE),
                                            inheritable_standard_handle(STD_ERROR_HANDLE)};
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = streams[0].get();
  startup.hStdOutput = streams[1].get();
  startup.hStdError = streams[2].get();
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line: it gets the converted copy.
  if (!CreateProcessW(path->c_str(), line->data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                      &startup, &started)) {
    return last_windows_error("CreateProcessW");
  }
  // Both handles are closed at once: nothing waits for the program.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return {};
}

}  // namespace trellis::win32

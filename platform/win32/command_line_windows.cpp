/*
 * Splits the process's own command line into UTF-8 strings, giving up at the first argument that
 * fails to convert.
 */
#include "platform/win32/command_line_windows.hpp"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/error_windows.hpp"
#include "platform/win32/handles_windows.hpp"
#include "platform/win32/utf16_windows.hpp"

namespace trellis::win32 {

Result<std::vector<std::string>> command_line_arguments() {
  int count = 0;
  // Owns the whole block, so the early return inside the loop frees it too.
  const UniqueArgumentArray arguments(CommandLineToArgvW(GetCommandLineW(), &count));
  // Must directly follow the split, as another call could overwrite the error code.
  if (!arguments) return last_windows_error("CommandLineToArgvW");
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto argument = utf16_to_utf8(arguments.get()[i]);
    if (!argument) return std::unexpected(argument.error());
    result.push_back(std::move(*argument));
  }
  return result;
}

}  // namespace trellis::win32

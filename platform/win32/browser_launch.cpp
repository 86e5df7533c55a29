/*
 * Pairs the handler's entry point with a copy of the URL and leaves quoting and the NUL check to
 * windows_command_line.
 */
#include "platform/win32/browser_launch.hpp"

#include <array>

#include "platform/win32/command_line.hpp"

namespace trellis::win32 {

std::optional<std::string> rundll32_command_line(std::string_view url) {
  const std::array<std::string, 2> args{"url.dll,FileProtocolHandler", std::string(url)};
  return windows_command_line(kUrlHandlerProgram, args);
}

}  // namespace trellis::win32

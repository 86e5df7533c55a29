/*
 * Builds the command line first, so that an address with a NUL fails before any process start is
 * tried.
 */
#include "platform/win32/browser_launch_windows.hpp"

#include "platform/win32/browser_launch.hpp"
#include "platform/win32/process_windows.hpp"

namespace trellis::win32 {

Status open_in_browser(std::string_view url) {
  const auto line = rundll32_command_line(url);
  if (!line) return fail("the address holds a NUL character");
  return start_process(kUrlHandlerProgram, *line, kBrowserLaunchFlags);
}

}  // namespace trellis::win32

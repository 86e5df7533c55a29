// The executable's icon resources on Windows: the system's icon calls, which
// find them in the executable's resource section.

#include "context/default_window_icon.hpp"
#include "platform/win32/icon_calls_windows.hpp"

namespace brindell {

std::unique_ptr<trellis::win32::IconCalls> executable_icon_calls() {
  return std::make_unique<trellis::win32::WindowsIconCalls>();
}

}  // namespace brindell

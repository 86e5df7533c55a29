#pragma once
// The setup routine, run once on the event-loop thread when the loop starts.

#include "platform/core/application.hpp"

namespace brindell {

// Returns the first failure of the window, menu or tray steps. A widget address
// that does not parse is reported on standard error alone and ends the process
// with exit code 101 from here.
[[nodiscard]] trellis::Status setup_application(const trellis::ApplicationHandle& app);

}  // namespace brindell

#pragma once
// The one quit routine of the program.

#include "platform/core/application.hpp"

namespace brindell {

// Saves window positions, installs a pending update (a started installer ends
// the process with exit code 0 here) and asks the event loop to exit with 0.
void quit_application(const trellis::ApplicationHandle& app);

}  // namespace brindell

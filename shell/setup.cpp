#include "shell/setup.hpp"

namespace brindell {

// The widget window, tray and trackers come with the desktop shell.
trellis::Status setup_application(const trellis::ApplicationHandle&) { return {}; }

}  // namespace brindell

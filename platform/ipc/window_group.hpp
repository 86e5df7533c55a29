#pragma once
// The operations of the window group that the toolkit carries out for pages.

#include <string_view>

#include "platform/core/application.hpp"
#include "platform/ipc/invocation.hpp"

namespace trellis {

// Carries out `command` for the page in `window` and answers it, when it is
// one of the group's operations carried out so far ("plugin:window|
// start_dragging"); says whether it was.
[[nodiscard]] bool carry_out_window_operation(const ApplicationHandle& app, WindowId window,
                                              std::string_view command, ReplySlot& reply);

}  // namespace trellis

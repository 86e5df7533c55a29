#pragma once
// The window group's operations that pages call as "plugin:window|OPERATION".

#include "platform/ipc/invocation.hpp"

namespace trellis {

// "plugin:window|start_dragging": the frameless window is moved by its page,
// with the mouse button held on it, as a title bar would move it. Answers
// null, or the desktop's reason why it cannot.
void start_dragging(CommandInvocation invocation);

}  // namespace trellis

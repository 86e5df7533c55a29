#include "platform/ipc/groups/window/window_group.hpp"

#include <array>

namespace trellis {

namespace {

// "start_dragging": the frameless window is moved by its page, with the mouse
// button held on it, as a title bar would move it. Answers null, or the
// desktop's reason why it cannot.
void start_dragging_operation(CommandInvocation invocation) {
  auto window = get_command_window(invocation);
  if (!window) {
    resolve_command(*invocation.reply, reject_command(window.error().message));
    return;
  }
  auto dragged = desktop_of(window->app()).start_dragging(window->id());
  resolve_command(*invocation.reply,
                  dragged ? std::nullopt : std::optional(reject_command(dragged.error().message)));
}

constexpr std::array<NamedOperation, 1> kOperations{{
    {"start_dragging", &start_dragging_operation},
}};

}  // namespace

std::span<const NamedOperation> window_operations() { return kOperations; }

}  // namespace trellis

#include "platform/ipc/groups/window/window_group.hpp"

namespace trellis {

void start_dragging(CommandInvocation invocation) {
  auto window = get_command_window(invocation);
  if (!window) {
    respond_to_command(*invocation.reply, std::unexpected(Json(window.error().message)));
    return;
  }
  auto dragged = desktop_of(window->app()).start_dragging(window->id());
  respond_to_command(*invocation.reply,
                     dragged ? CommandReply(Json()) : std::unexpected(Json(dragged.error().message)));
}

}  // namespace trellis

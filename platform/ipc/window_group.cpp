#include "platform/ipc/window_group.hpp"

namespace trellis {

bool carry_out_window_operation(const ApplicationHandle& app, WindowId window,
                                std::string_view command, ReplySlot& reply) {
  if (command != "plugin:window|start_dragging") return false;
  // The frameless widget is moved by its page: the button held on the page
  // drags the window, as a title bar would.
  auto dragged = desktop_of(app).start_dragging(window);
  respond_to_command(reply, dragged ? CommandReply(Json()) : std::unexpected(Json(dragged.error().message)));
  return true;
}

}  // namespace trellis

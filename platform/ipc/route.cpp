#include "platform/ipc/route.hpp"

#include <fmt/format.h>

namespace trellis {

void route_page_command(const ApplicationHandle& app, WindowId window, std::string_view command,
                        Json arguments, std::move_only_function<void(CommandReply)> reply) {
  (void)app;
  (void)window;
  (void)arguments;
  // No grants yet: every page command is refused.
  reply(std::unexpected(Json(fmt::format("Command {} not allowed by ACL", command))));
}

}  // namespace trellis

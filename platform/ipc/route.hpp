#pragma once
// The road of a page command: the access check with the page's address as its
// web view shows it, then the application's dispatcher or one of the toolkit's
// operation groups.

#include <string_view>

#include "platform/core/application.hpp"
#include "platform/ipc/invocation.hpp"

namespace trellis {

void route_page_command(const ApplicationHandle& app, WindowId window, std::string_view command,
                        CommandPayload arguments, std::move_only_function<void(CommandReply)> reply);

}  // namespace trellis

#pragma once
// What the window and webview groups share: the window that an operation's
// "label" names, and the answer shapes of positions, sizes and monitors
// (platform/page/operations.md, "Shapes").

#include <expected>
#include <optional>

#include "platform/core/geometry.hpp"
#include "platform/core/window.hpp"
#include "platform/ipc/invocation.hpp"

namespace trellis {

// The application of the page that sent the command.
[[nodiscard]] std::expected<ApplicationHandle, Json> read_command_app(const CommandInvocation& invocation);

// The window whose label the string argument "label" holds; the channel's
// rejection for a missing or wrong argument, an error for a label that names
// no window.
[[nodiscard]] std::expected<Window, Json> read_labelled_window(const CommandInvocation& invocation);

// {"x": integer, "y": integer}.
[[nodiscard]] Json physical_position_json(PhysicalPosition position);
// {"width": integer, "height": integer}.
[[nodiscard]] Json physical_size_json(PhysicalSize size);
// A monitor, or null for none.
[[nodiscard]] Json monitor_json(const std::optional<Monitor>& monitor);

}  // namespace trellis

#include "platform/ipc/groups/window_shapes.hpp"

#include <fmt/format.h>

namespace trellis {

std::expected<ApplicationHandle, Json> read_command_app(const CommandInvocation& invocation) {
  auto app = get_command_application_handle(invocation);
  if (!app) return std::unexpected(reject_command(app.error()));
  return std::move(*app);
}

std::expected<Window, Json> read_labelled_window(const CommandInvocation& invocation) {
  auto label = read_command_argument<std::string>(invocation, invocation.name, "label");
  if (!label) return std::unexpected(std::move(label.error()));
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  auto window = find_window(*app, *label);
  if (!window) return std::unexpected(reject_command(fmt::format("no window is labelled \"{}\"", *label)));
  return std::move(*window);
}

Json physical_position_json(PhysicalPosition position) {
  return Json{{"x", position.x}, {"y", position.y}};
}

Json physical_size_json(PhysicalSize size) {
  return Json{{"width", size.width}, {"height", size.height}};
}

Json monitor_json(const std::optional<Monitor>& monitor) {
  if (!monitor) return Json(nullptr);
  return Json{
      // A desktop that cannot name a monitor gives it no name.
      {"name", monitor->name.empty() ? Json(nullptr) : Json(monitor->name)},
      {"position", physical_position_json(monitor->position)},
      {"size", physical_size_json(monitor->size)},
      {"workArea",
       {{"position", physical_position_json(monitor->work_area_position)},
        {"size", physical_size_json(monitor->work_area_size)}}},
      {"scaleFactor", monitor->scale_factor},
  };
}

}  // namespace trellis

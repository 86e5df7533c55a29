#include "platform/ipc/groups/window/window_group.hpp"

#include <array>
#include <cmath>

#include "platform/core/application_core.hpp"
#include "platform/ipc/groups/window_shapes.hpp"
#include "platform/lib/saturate.hpp"

namespace trellis {

namespace {

// What a query gives for the window that "label" names.
template <class T>
using WindowQuery = Result<T> (*)(const Window& window);

template <class T>
using ToJson = Json (*)(T value);

template <class T, WindowQuery<T> Query, ToJson<T> Shape>
CommandReply query(const CommandInvocation& invocation) {
  const auto window = read_labelled_window(invocation);
  if (!window) return std::unexpected(window.error());
  auto value = Query(*window);
  if (!value) return std::unexpected(reject_command(value.error()));
  return Shape(std::move(*value));
}

template <class T>
Json plain(T value) {
  return Json(std::move(value));
}

// The window that "label" names, as the desktop tells of it now.
std::expected<WindowProperties, Json> read_properties(const CommandInvocation& invocation) {
  const auto window = read_labelled_window(invocation);
  if (!window) return std::unexpected(window.error());
  auto properties = get_window_properties(*window);
  if (!properties) return std::unexpected(reject_command(properties.error()));
  return std::move(*properties);
}

template <bool WindowProperties::*State>
CommandReply property(const CommandInvocation& invocation) {
  const auto properties = read_properties(invocation);
  if (!properties) return std::unexpected(properties.error());
  return Json((*properties).*State);
}

CommandReply title(const CommandInvocation& invocation) {
  const auto properties = read_properties(invocation);
  if (!properties) return std::unexpected(properties.error());
  return Json(properties->title);
}

CommandReply theme(const CommandInvocation& invocation) {
  const auto properties = read_properties(invocation);
  if (!properties) return std::unexpected(properties.error());
  if (!properties->theme) return Json(nullptr);
  return Json(*properties->theme == Theme::dark ? "dark" : "light");
}

// The labels of the windows, in the order of their labels.
CommandReply all_windows(const CommandInvocation& invocation) {
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  Json labels = Json::array();
  for (const auto& [label, id] : app->core().windows()) labels.push_back(label);
  return labels;
}

CommandReply primary_monitor(const CommandInvocation& invocation) {
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  const auto monitor = get_primary_monitor(*app);
  if (!monitor) return std::unexpected(reject_command(monitor.error()));
  return monitor_json(*monitor);
}

CommandReply available_monitors(const CommandInvocation& invocation) {
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  const auto monitors = get_available_monitors(*app);
  if (!monitors) return std::unexpected(reject_command(monitors.error()));
  Json out = Json::array();
  for (const auto& monitor : *monitors) out.push_back(monitor_json(monitor));
  return out;
}

// The monitor whose area holds the point, in physical screen pixels; null
// when none does.
CommandReply monitor_from_point(const CommandInvocation& invocation) {
  const auto x = read_command_argument<double>(invocation, invocation.name, "x");
  if (!x) return std::unexpected(x.error());
  const auto y = read_command_argument<double>(invocation, invocation.name, "y");
  if (!y) return std::unexpected(y.error());
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  const auto monitors = get_available_monitors(*app);
  if (!monitors) return std::unexpected(reject_command(monitors.error()));
  for (const auto& monitor : *monitors) {
    const double left = monitor.position.x;
    const double top = monitor.position.y;
    if (*x >= left && *y >= top && *x < left + monitor.size.width && *y < top + monitor.size.height) {
      return monitor_json(monitor);
    }
  }
  return Json(nullptr);
}

// The pixel under the cursor.
CommandReply cursor_position(const CommandInvocation& invocation) {
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  const auto cursor = get_cursor_position(*app);
  if (!cursor) return std::unexpected(reject_command(cursor.error()));
  return physical_position_json(
      {saturate_to_int32(std::floor(cursor->x)), saturate_to_int32(std::floor(cursor->y))});
}

// A phone's activities and scenes have no counterpart on a desktop.
CommandReply unsupported(const CommandInvocation& invocation) {
  const auto window = read_labelled_window(invocation);
  if (!window) return std::unexpected(window.error());
  return std::unexpected(reject_command("unsupported on this desktop"));
}

// What a double click on a page's own title bar does: maximizes the window,
// or gives it back its size; a window that cannot be resized stays as it is.
CommandReply toggle_maximize(const CommandInvocation& invocation) {
  const auto window = read_labelled_window(invocation);
  if (!window) return std::unexpected(window.error());
  const auto properties = get_window_properties(*window);
  if (!properties) return std::unexpected(reject_command(properties.error()));
  if (!properties->resizable || !properties->maximizable) return Json(nullptr);
  const auto done = properties->maximized ? unmaximize_window(*window) : maximize_window(*window);
  if (!done) return std::unexpected(reject_command(done.error()));
  return Json(nullptr);
}

CommandReply start_dragging(const CommandInvocation& invocation) {
  const auto window = read_labelled_window(invocation);
  if (!window) return std::unexpected(window.error());
  const auto started = start_window_drag(*window);
  if (!started) return std::unexpected(reject_command(started.error()));
  return Json(nullptr);
}

Json monitor_or_null(std::optional<Monitor> monitor) { return monitor_json(monitor); }

constexpr std::array<NamedOperation, 29> kOperations{{
    {"activity_name", &answer_with<&unsupported>},
    {"available_monitors", &answer_with<&available_monitors>},
    {"current_monitor",
     &answer_with<&query<std::optional<Monitor>, &get_current_monitor, &monitor_or_null>>},
    {"cursor_position", &answer_with<&cursor_position>},
    {"get_all_windows", &answer_with<&all_windows>},
    {"inner_position",
     &answer_with<&query<PhysicalPosition, &get_window_inner_position, &physical_position_json>>},
    {"inner_size", &answer_with<&query<PhysicalSize, &get_window_inner_size, &physical_size_json>>},
    {"internal_toggle_maximize", &answer_with<&toggle_maximize>},
    {"is_always_on_top", &answer_with<&property<&WindowProperties::always_on_top>>},
    {"is_closable", &answer_with<&property<&WindowProperties::closable>>},
    {"is_decorated", &answer_with<&property<&WindowProperties::decorated>>},
    {"is_enabled", &answer_with<&property<&WindowProperties::enabled>>},
    {"is_focused", &answer_with<&property<&WindowProperties::focused>>},
    {"is_fullscreen", &answer_with<&property<&WindowProperties::fullscreen>>},
    {"is_maximizable", &answer_with<&property<&WindowProperties::maximizable>>},
    {"is_maximized", &answer_with<&property<&WindowProperties::maximized>>},
    {"is_minimizable", &answer_with<&property<&WindowProperties::minimizable>>},
    {"is_minimized", &answer_with<&property<&WindowProperties::minimized>>},
    {"is_resizable", &answer_with<&property<&WindowProperties::resizable>>},
    {"is_visible", &answer_with<&query<bool, &is_window_visible, &plain<bool>>>},
    {"monitor_from_point", &answer_with<&monitor_from_point>},
    {"outer_position",
     &answer_with<&query<PhysicalPosition, &get_window_outer_position, &physical_position_json>>},
    {"outer_size", &answer_with<&query<PhysicalSize, &get_window_outer_size, &physical_size_json>>},
    {"primary_monitor", &answer_with<&primary_monitor>},
    {"scale_factor", &answer_with<&query<double, &get_window_scale_factor, &plain<double>>>},
    {"scene_identifier", &answer_with<&unsupported>},
    {"start_dragging", &answer_with<&start_dragging>},
    {"theme", &answer_with<&theme>},
    {"title", &answer_with<&title>},
}};

}  // namespace

std::span<const NamedOperation> window_operations() { return kOperations; }

}  // namespace trellis

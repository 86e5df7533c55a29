#include "platform/ipc/groups/webview/webview_group.hpp"

#include <array>

#include "platform/core/application_core.hpp"
#include "platform/ipc/groups/window_shapes.hpp"

namespace trellis {

namespace {

CommandReply all_webviews(const CommandInvocation& invocation) {
  const auto app = read_command_app(invocation);
  if (!app) return std::unexpected(app.error());
  Json webviews = Json::array();
  for (const auto& [label, id] : app->core().windows()) {
    webviews.push_back(Json{{"label", label}, {"windowLabel", label}});
  }
  return webviews;
}

std::expected<WebviewBounds, Json> read_bounds(const CommandInvocation& invocation) {
  const auto window = read_labelled_window(invocation);
  if (!window) return std::unexpected(window.error());
  auto bounds = get_webview_bounds(*window);
  if (!bounds) return std::unexpected(reject_command(bounds.error()));
  return *bounds;
}

CommandReply position(const CommandInvocation& invocation) {
  const auto bounds = read_bounds(invocation);
  if (!bounds) return std::unexpected(bounds.error());
  return physical_position_json(bounds->position);
}

CommandReply size(const CommandInvocation& invocation) {
  const auto bounds = read_bounds(invocation);
  if (!bounds) return std::unexpected(bounds.error());
  return physical_size_json(bounds->size);
}

// Only a build with developer tools opens them (developer_tools.hpp).
CommandReply toggle_devtools(const CommandInvocation& invocation) {
  const auto window = get_command_window(invocation);
  if (!window) return std::unexpected(reject_command(window.error()));
  const auto toggled = toggle_developer_tools(*window);
  if (!toggled) return std::unexpected(reject_command(toggled.error()));
  return Json(nullptr);
}

constexpr std::array<NamedOperation, 4> kOperations{{
    {"get_all_webviews", &answer_with<&all_webviews>},
    {"internal_toggle_devtools", &answer_with<&toggle_devtools>},
    {"webview_position", &answer_with<&position>},
    {"webview_size", &answer_with<&size>},
}};

}  // namespace

std::span<const NamedOperation> webview_operations() { return kOperations; }

}  // namespace trellis

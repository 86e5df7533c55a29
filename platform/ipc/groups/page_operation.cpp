#include "platform/ipc/groups/page_operation.hpp"

#include <fmt/format.h>

#include "platform/core/application_core.hpp"

namespace trellis {

std::expected<CallingPage, Json> calling_page(const CommandInvocation& invocation) {
  auto window = get_command_window(invocation);
  if (!window) return rejection(window.error());
  return CallingPage{window->app(), window->id()};
}

std::expected<Json, Json> read_options(const CommandInvocation& invocation) {
  auto options = read_command_argument<Json>(invocation, invocation.name, "options");
  if (options && !options->is_object()) {
    return std::unexpected(
        reject_command(fmt::format("invalid args `options` for command `{}`: expected a map", invocation.name)));
  }
  return options;
}

std::unexpected<Json> rejection(const Error& error) { return std::unexpected(reject_command(error.message)); }

std::expected<const PageResource*, Json> find_page_resource(const CallingPage& page, ResourceId rid) {
  const auto* resource = page.app.core().pages.resources.find(page.window, rid);
  if (!resource) return no_such_resource(rid);
  return resource;
}

std::unexpected<Json> no_such_resource(ResourceId rid) {
  return std::unexpected(reject_command(fmt::format("resource {} does not exist", rid)));
}

}  // namespace trellis

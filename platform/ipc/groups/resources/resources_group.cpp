#include "platform/ipc/groups/resources/resources_group.hpp"

#include <array>

#include "platform/core/application_core.hpp"
#include "platform/ipc/groups/page_operation.hpp"

namespace trellis {

namespace {

// What a menu bar, a menu or a tray icon shows stays; only the number goes.
CommandReply close(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto rid = read_command_argument<std::uint64_t>(invocation, invocation.name, "rid");
  if (!page) return std::unexpected(page.error());
  if (!rid) return std::unexpected(rid.error());
  if (!page->app.core().pages.resources.close(page->window, *rid)) return no_such_resource(*rid);
  return Json(nullptr);
}

constexpr std::array<NamedOperation, 1> kOperations{{
    {"close", &answer_with<close>},
}};

}  // namespace

std::span<const NamedOperation> resources_operations() { return kOperations; }

}  // namespace trellis

/*
 * Answers a page's request for one kept channel value: the calling page and the argument "id" are
 * both read first, then the value is looked up for that application and window and moved into the
 * reply.
 */
#include "platform/ipc/groups/channel/channel_group.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/core/page_channels.hpp"
#include "platform/ipc/groups/page_operation.hpp"

namespace trellis {

namespace {

CommandReply fetch(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto id = read_command_argument<std::uint64_t>(invocation, invocation.name, "id");
  if (!page) return std::unexpected(page.error());
  if (!id) return std::unexpected(id.error());
  // An id that is kept under another window ends in the refusal below.
  if (auto value = take_channel_data(page->app, page->window, *id)) return std::move(*value);
  return std::unexpected(reject_command(fmt::format("no channel data is kept under the id {}", *id)));
}

constexpr std::array<NamedOperation, 1> kOperations{{
    {"fetch", &answer_with<fetch>},
}};

}  // namespace

std::span<const NamedOperation> channel_operations() { return kOperations; }

}  // namespace trellis

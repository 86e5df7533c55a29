/*
 * Answers a page's questions about the application and adds or removes its listeners for app
 * events. Each operation is a free function from an invocation to a reply, and they are published
 * together through one constant table. Those that read package or configuration facts, or touch
 * listeners, first resolve the calling page and pass its error back; the others return constants
 * and ignore the invocation.
 */
#include "platform/ipc/groups/app/app_group.hpp"

#include <array>

#include "platform/core/page_channels.hpp"
#include "platform/ipc/groups/page_operation.hpp"

namespace trellis {

namespace {

// The package's facts, read from the configuration record.
template <class Fact>
CommandReply with_context(const CommandInvocation& invocation, Fact fact) {
  auto page = calling_page(invocation);
  // The error leaves here before `fact` runs, so the lambdas below can rely on a valid context.
  if (!page) return std::unexpected(page.error());
  return fact(get_context(page->app));
}

CommandReply version(const CommandInvocation& invocation) {
  return with_context(invocation, [](const ApplicationContext& context) {
    return Json(format_version(context.package.version));
  });
}

CommandReply name(const CommandInvocation& invocation) {
  return with_context(invocation, [](const ApplicationContext& context) { return Json(context.package.name); });
}

CommandReply identifier(const CommandInvocation& invocation) {
  return with_context(invocation,
                      [](const ApplicationContext& context) { return Json(context.config.identifier); });
}

CommandReply trellis_version(const CommandInvocation&) { return Json(TRELLIS_VERSION); }

// This build carries no installer of any kind.
CommandReply bundle_type(const CommandInvocation&) { return Json(nullptr); }

CommandReply supports_multiple_windows(const CommandInvocation&) { return Json(true); }

// All three inputs are read before any is checked, so with several bad ones the page's error wins,
// then the event's, then the handler's. Nothing is registered unless all are good.
CommandReply register_listener(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  auto event = read_command_argument<std::string>(invocation, invocation.name, "event");
  const auto channel = read_command_argument<std::uint64_t>(invocation, invocation.name, "handler");
  if (!page) return std::unexpected(page.error());
  if (!event) return std::unexpected(event.error());
  if (!channel) return std::unexpected(channel.error());
  add_app_listener(page->app, page->window, std::move(*event), *channel);
  return Json(nullptr);
}

CommandReply remove_listener(const CommandInvocation& invocation) {
  auto page = calling_page(invocation);
  const auto event = read_command_argument<std::string>(invocation, invocation.name, "event");
  // The same kind of number that registration reads as "handler" arrives here as "channelId".
  const auto channel = read_command_argument<std::uint64_t>(invocation, invocation.name, "channelId");
  if (!page) return std::unexpected(page.error());
  if (!event) return std::unexpected(event.error());
  if (!channel) return std::unexpected(channel.error());
  remove_app_listener(page->app, page->window, *event, *channel);
  return Json(nullptr);
}

// The 8 must follow the list: a ninth entry alone does not compile, while a larger count leaves
// value-initialized entries at the end.
constexpr std::array<NamedOperation, 8> kOperations{{
    {"bundle_type", &answer_with<bundle_type>},
    {"identifier", &answer_with<identifier>},
    {"name", &answer_with<name>},
    {"register_listener", &answer_with<register_listener>},
    {"remove_listener", &answer_with<remove_listener>},
    {"supports_multiple_windows", &answer_with<supports_multiple_windows>},
    {"trellis_version", &answer_with<trellis_version>},
    {"version", &answer_with<version>},
}};

}  // namespace

// The table has static storage, so the span stays valid after the call.
std::span<const NamedOperation> app_operations() { return kOperations; }

}  // namespace trellis

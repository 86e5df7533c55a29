/*
 * Takes a page's command from the access check to whoever answers it. Refusals before the check
 * has passed go straight to the reply callback; afterwards the callback belongs to a ReplySlot,
 * and every answer has to go through that. Commands with the plugin prefix are looked up in the
 * operation groups and do not reach the application's handler, which gets the others.
 */
#include "platform/ipc/route.hpp"

#include <fmt/format.h>

#include "platform/acl/access_check.hpp"
#include "platform/core/application_core.hpp"
#include "platform/ipc/operation_group.hpp"
#include "platform/url/url.hpp"

namespace trellis {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

Json not_allowed(std::string_view command) { return Json(acl::not_allowed_message(command)); }

}  // namespace

void route_page_command(const ApplicationHandle& app, WindowId window, std::string_view command,
                        CommandPayload arguments, std::move_only_function<void(CommandReply)> reply) {
  auto& core = app.core();
  const auto label = core.label_of(window);
  const auto tables = core.context.access;
  // The page's address comes from what its web view shows, never from the page.
  auto shown = core.desktop->page_url(window);
  auto page_url = shown ? url::parse_url(*shown) : std::unexpected(url::ParseError{"no page"});
  // An unknown window, absent access tables and an unreadable address all refuse the command with
  // the same text, so nothing runs unchecked.
  if (!label || !tables || !page_url) {
    reply(std::unexpected(not_allowed(command)));
    return;
  }
  // The web view of a window carries the window's label.
  auto entries = acl::check_command_access(*tables, command, *page_url, *label, *label);
  if (!entries) {
    reply(std::unexpected(Json(entries.error().message)));
    return;
  }

  // The local share keeps the slot reachable after the invocation is moved away, which the
  // fallback answers below need.
  auto slot = std::make_shared<ReplySlot>(std::string(command), std::move(reply));
  CommandInvocation invocation{
      .name = std::string(command),
      .arguments = std::move(arguments),
      .webview_label = *label,
      .window = Window(app, *label, window),
      .reply = slot,
      .matched_entries = std::make_shared<const std::vector<acl::GrantOrigin>>(std::move(*entries)),
  };

  if (command.starts_with(kPluginPrefix)) {
    if (const auto operation = find_page_operation(page_operation_groups(), command)) {
      operation(std::move(invocation));
      return;
    }
    slot->respond(std::unexpected(Json(fmt::format(
        "Command {} is granted but the toolkit does not carry out this operation", command))));
    return;
  }
  const auto handler = core.command_handler;
  const bool taken = handler && handler(std::move(invocation));
  // A handler may answer and still return false. Answering again would abort the process, hence
  // the second test.
  if (!taken && !slot->answered()) {
    slot->respond(std::unexpected(Json(fmt::format("Command {} not found", command))));
  }
}

}  // namespace trellis

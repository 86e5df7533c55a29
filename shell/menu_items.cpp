#include "shell/menu_items.hpp"

#include <chrono>
#include <future>
#include <string>

#include <fmt/format.h>

#include "platform/core/accelerator.hpp"
#include "platform/lib/semver.hpp"

namespace brindell {

namespace {

using trellis::MenuItemHandle;
using trellis::Result;

Result<MenuItemHandle> create_on_event_loop(const trellis::ApplicationHandle& app,
                                            trellis::MenuItemOptions options) {
  auto owner = trellis::clone_application_handle(app);
  std::promise<Result<MenuItemHandle>> sender;
  auto receiver = sender.get_future();
  // The task alone owns the sending end, so a task dropped unrun closes the channel.
  auto posted = trellis::post_to_main_thread(
      app, [owner = std::move(owner), sender = std::move(sender), options = std::move(options)]() mutable {
        sender.set_value(trellis::create_menu_item(owner, std::move(options)));
      });
  if (!posted) return std::unexpected(posted.error());
  // On the event-loop thread the task has either run already or been queued
  // for this very thread, which waiting would then block forever.
  if (trellis::is_main_thread(app) &&
      receiver.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return trellis::fail("the menu item cannot be created before the event loop runs");
  }
  try {
    return receiver.get();
  } catch (const std::future_error&) {
    return trellis::fail("the menu item was not received: the event loop dropped its task");
  }
}

trellis::MenuItemOptions item_options(std::string_view id, std::string_view text, bool enabled) {
  trellis::MenuItemOptions options;
  options.id = std::string(id);
  options.text = std::string(text);
  options.enabled = enabled;
  return options;
}

}  // namespace

Result<MenuItemHandle> make_menu_item(const trellis::ApplicationHandle& app, std::string_view id,
                                      std::string_view text) {
  return create_on_event_loop(app, item_options(id, text, true));
}

Result<MenuItemHandle> make_menu_item_with_accelerator(const trellis::ApplicationHandle& app,
                                                       std::string_view id, std::string_view text,
                                                       std::optional<std::string_view> accelerator) {
  auto options = item_options(id, text, true);
  if (accelerator) {
    // A text that does not parse only leaves the item without an accelerator.
    if (auto parsed = trellis::parse_accelerator(*accelerator)) options.accelerator = std::move(*parsed);
  }
  return create_on_event_loop(app, std::move(options));
}

std::string version_menu_text(const trellis::ApplicationHandle& app) {
  return fmt::format("Brindell {}", trellis::format_version(trellis::get_package_version(app)));
}

Result<MenuItemHandle> make_version_menu_item(const trellis::ApplicationHandle& app,
                                              std::string_view text) {
  return create_on_event_loop(app, item_options("version", text, false));
}

}  // namespace brindell

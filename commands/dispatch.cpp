/*
 * Maps a command's name to the function that runs it, and sees to the reply. dispatch_command
 * either declines the invocation or moves it into the body it found. A body fetches its inputs one
 * by one and returns at the first failed obtained, which has already replied; otherwise it ends in
 * answer, so a path must not use both. run_open_main does this work in an async task, the other
 * bodies before dispatch_command returns.
 */
#include "commands/dispatch.hpp"

#include "commands/base_url.hpp"
#include "commands/open_web_app.hpp"
#include "commands/widget_fit.hpp"
#include "commands/widget_menu.hpp"
#include "platform/async/runtime.hpp"
#include "shell/quit.hpp"

namespace brindell {

namespace {

// Turns a body's result into the answer.
void answer(trellis::CommandInvocation& invocation, const std::optional<std::string>& error) {
  // An empty optional means success; an error text is turned into a rejection first.
  trellis::resolve_command(*invocation.reply,
                           error ? std::optional(trellis::reject_command(*error)) : std::nullopt);
}

// The first value that cannot be obtained is the answer, and the body does not run.
template <class T>
bool obtained(const std::expected<T, trellis::Json>& value, trellis::CommandInvocation& invocation) {
  if (value) return true;
  trellis::respond_to_command(*invocation.reply, std::unexpected(value.error()));
  return false;
}

// Chosen for a trellis::Result, whose error carries a message: reject_command wraps that text,
// while the overload above sends its Json error unchanged.
template <class T>
bool obtained(const trellis::Result<T>& value, trellis::CommandInvocation& invocation) {
  if (value) return true;
  trellis::respond_to_command(*invocation.reply,
                              std::unexpected(trellis::reject_command(value.error().message)));
  return false;
}

void run_open_main(trellis::CommandInvocation invocation) {
  // The named variable lasts until the function returns, so it still exists when the task is
  // spawned; a temporary would be gone by then.
  const auto entered = trellis::async::enter_async_runtime();
  // The task can outlive this call, so it owns the invocation. The lambda is mutable because
  // obtained and answer take it by non-const reference.
  trellis::async::spawn_async_task([invocation = std::move(invocation)]() mutable {
    const auto app = trellis::get_command_application_handle(invocation);
    if (!obtained(app, invocation)) return;
    const auto hash = trellis::read_command_argument<std::string>(invocation, "open_main", "hash");
    if (!obtained(hash, invocation)) return;
    open_web_app(*app, *hash);
    answer(invocation, std::nullopt);
  }).detach();
}

void run_widget_fit(trellis::CommandInvocation invocation) {
  const auto app = trellis::get_command_application_handle(invocation);
  if (!obtained(app, invocation)) return;
  const auto height = trellis::read_command_argument<double>(invocation, "widget_fit", "height");
  if (!obtained(height, invocation)) return;
  // Two layers: the outer one tells whether the read worked, the inner optional may be empty
  // without failing the command and is passed on as it is.
  const auto focus = trellis::read_command_argument<std::optional<bool>>(invocation, "widget_fit", "focus");
  if (!obtained(focus, invocation)) return;
  answer(invocation, widget_fit(*app, *height, *focus));
}

void run_widget_menu(trellis::CommandInvocation invocation) {
  const auto app = trellis::get_command_application_handle(invocation);
  if (!obtained(app, invocation)) return;
  const auto window = trellis::get_command_window(invocation);
  if (!obtained(window, invocation)) return;
  answer(invocation, widget_menu(*app, *window));
}

void run_hide_widget(trellis::CommandInvocation invocation) {
  const auto app = trellis::get_command_application_handle(invocation);
  if (!obtained(app, invocation)) return;
  // A missing widget window or a failed hide is not reported: the command succeeds either way.
  if (auto widget = trellis::find_window(*app, "widget")) (void)trellis::hide_window(*widget);
  answer(invocation, std::nullopt);
}

void run_open_browser(trellis::CommandInvocation invocation) {
  const auto app = trellis::get_command_application_handle(invocation);
  if (!obtained(app, invocation)) return;
  // The base never ends in "/", so exactly one slash precedes the query.
  open_in_browser(*app, web_app_base_url() + "/?next=desktop");
  answer(invocation, std::nullopt);
}

void run_quit_app(trellis::CommandInvocation invocation) {
  const auto app = trellis::get_command_application_handle(invocation);
  if (!obtained(app, invocation)) return;
  // A started installer ends the process inside; then no answer is sent.
  quit_application(*app);
  answer(invocation, std::nullopt);
}

using CommandBody = void (*)(trellis::CommandInvocation);

// The length decides first, then the bytes, exactly: no case folding or trimming.
CommandBody find_command(std::string_view name) {
  // A new command must go under the case of its exact length, or it is never found; "widget_menu"
  // and "hide_widget" share 11.
  switch (name.size()) {
    case 8:
      return name == "quit_app" ? &run_quit_app : nullptr;
    case 9:
      return name == "open_main" ? &run_open_main : nullptr;
    case 10:
      return name == "widget_fit" ? &run_widget_fit : nullptr;
    case 11:
      if (name == "widget_menu") return &run_widget_menu;
      return name == "hide_widget" ? &run_hide_widget : nullptr;
    case 12:
      return name == "open_browser" ? &run_open_browser : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

// The result tells whether the name was known, not whether the command succeeded: a rejected
// command still gives true.
bool dispatch_command(trellis::CommandInvocation invocation) {
  const CommandBody body = find_command(invocation.name);
  if (body == nullptr) {
    trellis::decline_command(std::move(invocation));
    return false;
  }
  body(std::move(invocation));
  return true;
}

}  // namespace brindell

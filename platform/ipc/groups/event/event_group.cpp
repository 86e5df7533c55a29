/*
 * Turns a page's event commands into calls on the native event system. Each operation reads its
 * arguments into expected values, passes them through `obtained`, and stops at the first failure,
 * which has then already been answered. Both emitting operations meet in `raise_from_page`, which
 * hands the event to a worker and replies at once. Listening answers with an id, and the page
 * gives that id back as "eventId" to stop listening.
 */
#include "platform/ipc/groups/event/event_group.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/async/runtime.hpp"
#include "platform/events/events.hpp"

namespace trellis {

namespace {

// The first value that cannot be obtained is the answer.
template <class T>
bool obtained(const std::expected<T, Json>& value, CommandInvocation& invocation) {
  // False means that the reply has been used for the error, so the caller must return without
  // answering again.
  if (value) return true;
  respond_to_command(*invocation.reply, std::unexpected(value.error()));
  return false;
}

// The same for a native Result, whose error is not yet in the form a page receives: its message is
// wrapped by `reject_command` first.
template <class T>
bool obtained(const Result<T>& value, CommandInvocation& invocation) {
  if (value) return true;
  respond_to_command(*invocation.reply, std::unexpected(reject_command(value.error().message)));
  return false;
}

// {"kind": "Any"}, {"kind": "App"} or {"kind": "Window", "label": L}.
std::expected<EventTarget, Json> read_target(const CommandInvocation& invocation) {
  auto value = read_command_argument<Json>(invocation, invocation.name, "target");
  if (!value) return std::unexpected(std::move(value.error()));
  const auto refused = [&] {
    return std::unexpected(reject_command(fmt::format(
        "invalid args `target` for command `{}`: expected {{\"kind\": \"Any\"}}, {{\"kind\": "
        "\"App\"}} or {{\"kind\": \"Window\", \"label\": string}}",
        invocation.name)));
  };
  if (!value->is_object()) return refused();
  const auto kind = value->find("kind");
  // The type is checked before the comparisons below, so a "kind" that is a number or null gets
  // the full description of the expected shapes.
  if (kind == value->end() || !kind->is_string()) return refused();
  if (*kind == "Any") return EventTarget{EventTarget::Kind::any, {}};
  if (*kind == "App") return EventTarget{EventTarget::Kind::app, {}};
  // A label matters only from here on: {"kind": "App", "label": "x"} has already been accepted
  // above with its label ignored, while {"kind": "Window"} without a string label is refused.
  const auto label = value->find("label");
  if (*kind != "Window" || label == value->end() || !label->is_string()) return refused();
  return EventTarget{EventTarget::Kind::window, label->get<std::string>()};
}

// Raises the page's event on a worker of the asynchronous run time, so that
// native listeners never run inside the page's command on the event loop.
void raise_from_page(CommandInvocation invocation, EventTarget target) {
  const auto window = get_command_window(invocation);
  auto event = read_command_argument<std::string>(invocation, invocation.name, "event");
  auto payload = read_command_argument<std::optional<Json>>(invocation, invocation.name, "payload");
  // The short circuit keeps this to one reply: when both window and event are missing, only the
  // window's error is sent.
  if (!obtained(window, invocation) || !obtained(event, invocation) || !obtained(payload, invocation)) {
    return;
  }
  // Held until the function returns, so the spawn below happens while the run time is entered.
  const auto entered = async::enter_async_runtime();
  // The task outlives this call, so it owns its application handle, target, event name and payload
  // and refers to nothing in the invocation. A payload that was left out is raised as null.
  async::spawn_async_task([app = window->app(), target = std::move(target), event = std::move(*event),
                           payload = payload->value_or(Json(nullptr))] {
    (void)emit_to(app, target, event, payload);
  }).detach();
  // The reply does not wait for the listeners, and the outcome of `emit_to` is dropped in the
  // task, so success here means only that the event was handed over.
  resolve_command(*invocation.reply, std::nullopt);
}

void emit_operation(CommandInvocation invocation) { raise_from_page(std::move(invocation), {}); }

void emit_to_operation(CommandInvocation invocation) {
  auto target = read_target(invocation);
  // Checked before the invocation is moved on, because the error is sent through its reply. A bad
  // target is therefore reported ahead of a missing event name.
  if (!obtained(target, invocation)) return;
  raise_from_page(std::move(invocation), std::move(*target));
}

void listen_operation(CommandInvocation invocation) {
  const auto window = get_command_window(invocation);
  auto event = read_command_argument<std::string>(invocation, invocation.name, "event");
  auto target = read_target(invocation);
  const auto handler = read_command_argument<std::uint64_t>(invocation, invocation.name, "handler");
  if (!obtained(window, invocation) || !obtained(event, invocation) || !obtained(target, invocation) ||
      !obtained(handler, invocation)) {
    return;
  }
  // The target and event name can be moved out only because `obtained` has already confirmed every
  // value.
  const auto id = listen_on_page(window->app(), window->id(), std::move(*target), std::move(*event), *handler);
  respond_to_command(*invocation.reply, Json(id));
}

void unlisten_operation(CommandInvocation invocation) {
  const auto window = get_command_window(invocation);
  const auto event = read_command_argument<std::string>(invocation, invocation.name, "event");
  const auto id = read_command_argument<std::uint64_t>(invocation, invocation.name, "eventId");
  if (!obtained(window, invocation) || !obtained(event, invocation) || !obtained(id, invocation)) return;
  // Nothing is reported back from this call, so the page gets the same empty answer whatever the
  // id matched.
  unlisten_on_page(window->app(), window->id(), *event, *id);
  resolve_command(*invocation.reply, std::nullopt);
}

// These functions take the invocation by value and send the reply themselves, so every path
// through them has to answer exactly once.
constexpr std::array<NamedOperation, 4> kOperations{{
    {"emit", &emit_operation},
    {"emit_to", &emit_to_operation},
    {"listen", &listen_operation},
    {"unlisten", &unlisten_operation},
}};

}  // namespace

std::span<const NamedOperation> event_operations() { return kOperations; }

}  // namespace trellis

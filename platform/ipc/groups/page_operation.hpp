#pragma once
// What the toolkit's operation groups share: an operation whose body gives
// its one answer, the page that sent the command, and the page's resources.
// Every operation runs on the event-loop thread, where the backends hand in
// page commands.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "platform/core/page_resources.hpp"
#include "platform/ipc/invocation.hpp"
#include "platform/ipc/operation_group.hpp"

namespace trellis {

// The page that sent a command: the application and the page's window.
struct CallingPage {
  ApplicationHandle app;
  WindowId window = 0;
};

[[nodiscard]] std::expected<CallingPage, Json> calling_page(const CommandInvocation& invocation);

// A failure of the core as the page receives it: its text.
[[nodiscard]] std::unexpected<Json> rejection(const Error& error);

// The argument "options", which must be an object ("expected a map").
[[nodiscard]] std::expected<Json, Json> read_options(const CommandInvocation& invocation);

// Reads the members of the argument "options", keeping the first failure.
struct OptionsReader {
  const Json& options;
  std::string_view command;
  std::optional<Json> failure;

  // The member, or nothing once a read failed.
  template <class T>
  std::optional<T> read(std::string_view member) {
    if (failure) return std::nullopt;
    auto value = read_argument_member<T>(options, command, "options", member);
    if (!value) {
      failure = std::move(value.error());
      return std::nullopt;
    }
    return std::move(*value);
  }
};

// "resource {} does not exist".
[[nodiscard]] std::unexpected<Json> no_such_resource(ResourceId rid);

// The resource `rid` among the page's own, or "resource {} does not exist"
// for a number that it does not hold (never made, closed, or another page's).
[[nodiscard]] std::expected<const PageResource*, Json> find_page_resource(const CallingPage& page,
                                                                          ResourceId rid);

// The page's resource `rid` when it holds a `T`, else "resource {} is not
// {what}".
template <class T>
[[nodiscard]] std::expected<T, Json> resource_as(const CallingPage& page, ResourceId rid,
                                                 std::string_view what) {
  auto found = find_page_resource(page, rid);
  if (!found) return std::unexpected(std::move(found.error()));
  if (const auto* held = std::get_if<T>(*found)) return *held;
  return std::unexpected(reject_command("resource " + std::to_string(rid) + " is not " + std::string(what)));
}

// The same for the resource that the argument `key` names.
template <class T>
[[nodiscard]] std::expected<T, Json> read_resource_as(const CallingPage& page,
                                                      const CommandInvocation& invocation,
                                                      std::string_view what, std::string_view key = "rid") {
  const auto rid = read_command_argument<std::uint64_t>(invocation, invocation.name, key);
  if (!rid) return std::unexpected(rid.error());
  return resource_as<T>(page, *rid, what);
}

}  // namespace trellis

#pragma once
// One command that a page sent, and its single answer.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/command_payload.hpp"
#include "platform/core/window.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

namespace acl {
struct GrantOrigin;
}

// What the page receives: a value, or an error value.
using CommandReply = std::expected<Json, Json>;

// The one answer of an invocation. A second answer is a programming error and
// aborts loudly; a slot released unanswered answers with an error, so that no
// page waits forever.
class ReplySlot {
 public:
  ReplySlot(std::string command, std::move_only_function<void(CommandReply)> send)
      : command_(std::move(command)), send_(std::move(send)) {}
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;
  ~ReplySlot();

  void respond(CommandReply reply);
  [[nodiscard]] bool answered() const;

 private:
  std::string command_;
  mutable std::mutex mutex_;
  std::move_only_function<void(CommandReply)> send_;
  bool answered_ = false;
};

struct CommandInvocation {
  std::string name;  // Exactly as the page sent it.
  CommandPayload arguments;
  std::string webview_label;
  std::optional<Window> window;
  std::shared_ptr<ReplySlot> reply;
  // The grant entries the access check kept.
  std::shared_ptr<const std::vector<acl::GrantOrigin>> matched_entries;
};

// Releases an invocation unanswered; the channel then answers "Command {} not found".
void decline_command(CommandInvocation invocation);

// The application of the web view that sent the command.
[[nodiscard]] Result<ApplicationHandle> get_command_application_handle(
    const CommandInvocation& invocation);
// The window that holds the web view that sent the command.
[[nodiscard]] Result<Window> get_command_window(const CommandInvocation& invocation);

// An error value: a JSON string holding the text.
[[nodiscard]] Json reject_command(std::string_view text);
// The error value of a failure: its message.
[[nodiscard]] Json reject_command(const Error& error);

// The channel's rejection of an argument of the right type whose value is not
// one of those accepted: "invalid args `KEY` for command `COMMAND`: invalid
// value: ..., expected EXPECTED".
[[nodiscard]] Json reject_argument_value(std::string_view command, std::string_view key,
                                         const Json& value, std::string_view expected);

// Answers JSON null for nothing, or the error value.
void resolve_command(ReplySlot& reply, std::optional<Json> error);

// The low-level answer.
void respond_to_command(ReplySlot& reply, CommandReply answer);

// A command argument of the wanted type, or the channel's rejection: a missing
// key, a value of the wrong JSON type, or a raw byte body.
template <class T>
[[nodiscard]] std::expected<T, Json> read_command_argument(const CommandInvocation& invocation,
                                                           std::string_view command,
                                                           std::string_view key);

template <>
[[nodiscard]] std::expected<std::string, Json> read_command_argument<std::string>(
    const CommandInvocation&, std::string_view, std::string_view);
template <>
[[nodiscard]] std::expected<double, Json> read_command_argument<double>(const CommandInvocation&,
                                                                       std::string_view,
                                                                       std::string_view);
template <>
[[nodiscard]] std::expected<std::optional<bool>, Json> read_command_argument<std::optional<bool>>(
    const CommandInvocation&, std::string_view, std::string_view);
// A sequence of strings.
template <>
[[nodiscard]] std::expected<std::vector<std::string>, Json>
read_command_argument<std::vector<std::string>>(const CommandInvocation&, std::string_view,
                                                std::string_view);
template <>
[[nodiscard]] std::expected<std::uint64_t, Json> read_command_argument<std::uint64_t>(
    const CommandInvocation&, std::string_view, std::string_view);
// Any JSON value, null included; a missing key is refused.
template <>
[[nodiscard]] std::expected<Json, Json> read_command_argument<Json>(const CommandInvocation&,
                                                                    std::string_view,
                                                                    std::string_view);
// Any JSON value; a missing key gives null.
template <>
[[nodiscard]] std::expected<std::optional<Json>, Json> read_command_argument<std::optional<Json>>(
    const CommandInvocation&, std::string_view, std::string_view);

// The readers of the toolkit's operation groups. The optional ones take a
// missing key or null as none.
template <>
[[nodiscard]] std::expected<bool, Json> read_command_argument<bool>(const CommandInvocation&,
                                                                    std::string_view,
                                                                    std::string_view);
template <>
[[nodiscard]] std::expected<std::uint32_t, Json> read_command_argument<std::uint32_t>(
    const CommandInvocation&, std::string_view, std::string_view);
template <>
[[nodiscard]] std::expected<std::optional<std::string>, Json>
read_command_argument<std::optional<std::string>>(const CommandInvocation&, std::string_view,
                                                  std::string_view);
template <>
[[nodiscard]] std::expected<std::optional<std::uint64_t>, Json>
read_command_argument<std::optional<std::uint64_t>>(const CommandInvocation&, std::string_view,
                                                    std::string_view);
// Bytes, as a sequence of integers from 0 to 255.
template <>
[[nodiscard]] std::expected<std::vector<std::uint8_t>, Json>
read_command_argument<std::vector<std::uint8_t>>(const CommandInvocation&, std::string_view,
                                                 std::string_view);

// `value`, read as the argument `key` of `command` is, or the channel's
// rejection. For std::string, std::uint64_t and the bytes.
template <class T>
[[nodiscard]] std::expected<T, Json> read_argument_value(const Json& value, std::string_view command,
                                                         std::string_view key);

// A member of the object that the argument `key` holds, read as the
// arguments are, or the channel's rejection, which names `key`: "invalid args
// `options` for command `plugin:menu|new`: missing field `text`". Optional
// types take a missing member or null as none. For std::string, double, Json
// and the optional std::string, bool and Json.
template <class T>
[[nodiscard]] std::expected<T, Json> read_argument_member(const Json& object, std::string_view command,
                                                          std::string_view key, std::string_view member);

}  // namespace trellis

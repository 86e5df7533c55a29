#pragma once
// One command that a page sent, and its single answer.

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/window.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

using CommandReply = std::expected<Json, Json>;

// Sends the one answer of an invocation. Taking the answer out of the slot
// makes a second answer impossible to send; trying aborts loudly.
class ReplySlot {
 public:
  explicit ReplySlot(std::move_only_function<void(CommandReply)> send) : send_(std::move(send)) {}
  void respond(CommandReply reply);
  [[nodiscard]] bool answered() const;

 private:
  mutable std::mutex mutex_;
  std::move_only_function<void(CommandReply)> send_;
  bool answered_ = false;
};

using RawBody = std::vector<std::uint8_t>;

struct CommandInvocation {
  std::string name;
  std::variant<Json, RawBody> arguments;
  std::string webview_label;
  std::optional<Window> window;
  std::shared_ptr<ReplySlot> reply;
  // The grant entries the access check kept, for the argument reader.
  std::shared_ptr<const void> matched_entries;
};

// Releases an invocation unanswered; the channel then answers "Command {} not found".
void decline_command(CommandInvocation invocation);

}  // namespace trellis

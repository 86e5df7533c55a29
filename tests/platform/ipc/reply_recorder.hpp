#pragma once
// Page commands built by tests, whose answers are kept for the test to look at.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ipc/invocation.hpp"

namespace trellis::testing {

// Keeps every answer it is given, from whichever thread gives it.
class ReplyRecorder {
 public:
  ReplyRecorder() : state_(std::make_shared<State>()) {}

  // A reply function that keeps the answer here; it may outlive the recorder.
  [[nodiscard]] std::move_only_function<void(CommandReply)> sink() const {
    return [state = state_](CommandReply reply) {
      {
        std::lock_guard lock(state->mutex);
        state->answers.push_back(std::move(reply));
      }
      state->changed.notify_all();
    };
  }

  // Waits until `count` answers have come, for at most `deadline`.
  [[nodiscard]] bool wait_for(std::size_t count,
                              std::chrono::milliseconds deadline = std::chrono::seconds(10)) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, deadline,
                                    [&] { return state_->answers.size() >= count; });
  }

  [[nodiscard]] std::vector<CommandReply> answers() const {
    std::lock_guard lock(state_->mutex);
    return state_->answers;
  }

  // "null" for a JSON null answer, "error: TEXT" for a string error, and the
  // JSON text otherwise; "none" while nothing came.
  [[nodiscard]] std::string last() const {
    const auto all = answers();
    return all.empty() ? "none" : describe(all.back());
  }

  [[nodiscard]] static std::string describe(const CommandReply& reply) {
    if (reply) return reply->dump();
    if (reply.error().is_string()) return "error: " + reply.error().get<std::string>();
    return "error value: " + reply.error().dump();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<CommandReply> answers;
  };
  std::shared_ptr<State> state_;
};

// An invocation as the channel builds it, answering into `recorder`.
[[nodiscard]] inline CommandInvocation make_invocation(std::string name,
                                                       CommandPayload arguments,
                                                       std::optional<Window> window,
                                                       const ReplyRecorder& recorder) {
  auto slot = std::make_shared<ReplySlot>(name, recorder.sink());
  std::string label = window ? window->label() : std::string();
  return CommandInvocation{
      .name = std::move(name),
      .arguments = std::move(arguments),
      .webview_label = std::move(label),
      .window = std::move(window),
      .reply = std::move(slot),
      .matched_entries = {},
  };
}

}  // namespace trellis::testing

#pragma once
// Requests that the event loop answers: run at once on the event-loop thread,
// posted and waited for from any other. Every waiter fails, never hangs, when
// the loop ends.

#include <future>
#include <memory>

#include "platform/core/application.hpp"

namespace trellis {

template <class T>
[[nodiscard]] Result<T> run_on_main_thread(const ApplicationHandle& app,
                                           std::move_only_function<Result<T>()> request) {
  if (is_main_thread(app)) return request();
  auto promise = std::make_shared<std::promise<Result<T>>>();
  auto answer = promise->get_future();
  // The task owns the only reference, so dropping it breaks the promise.
  auto posted = post_to_main_thread(app, [promise = std::move(promise), request = std::move(request)]() mutable {
    promise->set_value(request());
  });
  if (!posted) return std::unexpected(posted.error());
  // A task dropped without running (the loop ended) breaks the promise.
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return fail("the event loop has ended");
  }
}

}  // namespace trellis

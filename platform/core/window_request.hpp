#pragma once
// Requests about one window, carried out against the backend. Internal to the
// toolkit.

#include <utility>

#include "platform/core/application_core.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/window.hpp"

namespace trellis {

// Runs `op` against the backend on the calling thread, for a window that must
// still exist.
template <class T, class Op>
[[nodiscard]] Result<T> on_existing_window(const Window& window, Op& op) {
  auto& core = window.app().core();
  if (!core.label_of(window.id())) return fail("the window no longer exists");
  return op(*core.desktop, window.id());
}

// Runs `op` on the event-loop thread against the backend, for a window that
// must still exist when the request is carried out.
template <class T, class Op>
[[nodiscard]] Result<T> on_window(const Window& window, Op op) {
  return run_on_main_thread<T>(window.app(), [window, op = std::move(op)]() mutable -> Result<T> {
    return on_existing_window<T>(window, op);
  });
}

}  // namespace trellis

#pragma once
// The background update task and its start on the shared run time.

#include "platform/async/runtime.hpp"
#include "platform/core/application.hpp"

namespace brindell {

// The update task in its start state; it owns a clone of the handle.
struct UpdateDownload {
  trellis::ApplicationHandle app;
  void operator()();
};

[[nodiscard]] UpdateDownload run_update_download(trellis::ApplicationHandle app);

// Starts the task on the run time current on the calling thread.
[[nodiscard]] trellis::async::JoinHandle spawn_update_download(UpdateDownload task);

}  // namespace brindell

#pragma once
// The background update task and its start on the shared run time.

#include "platform/async/runtime.hpp"
#include "platform/core/application.hpp"

namespace brindell {

// The update task in its start state; it owns a clone of the handle. Run on
// the shared run time, it starts the update thread and gives its worker back
// at once: the transfer blocks, and a stalled server must hold no worker.
struct UpdateDownload {
  trellis::ApplicationHandle app;
  void operator()();
};

[[nodiscard]] UpdateDownload run_update_download(trellis::ApplicationHandle app);

// The update thread's work: builds the updater, checks for an update,
// downloads and verifies the installer and stores the pair in the slot. Every
// failure ends it silently.
void download_pending_update(const trellis::ApplicationHandle& app);

// Starts the task on the run time current on the calling thread.
[[nodiscard]] trellis::async::JoinHandle spawn_update_download(UpdateDownload task);

}  // namespace brindell

#pragma once
// Starting the background update task.

#include "platform/async/runtime.hpp"
#include "update/update_task.hpp"

namespace brindell {

// Makes the shared run time current on the calling thread for the call, starts
// the task there and returns its join handle.
[[nodiscard]] trellis::async::JoinHandle start_update_download(UpdateDownload task);

}  // namespace brindell

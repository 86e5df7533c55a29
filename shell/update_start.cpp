/*
 * Spawns the update task while `entered` keeps the async runtime current.
 */
#include "shell/update_start.hpp"

namespace brindell {

trellis::async::JoinHandle start_update_download(UpdateDownload task) {
  const auto entered = trellis::async::enter_async_runtime();
  return spawn_update_download(std::move(task));
}

}  // namespace brindell

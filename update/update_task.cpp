#include "update/update_task.hpp"

namespace brindell {

// The check and download come with the background update; the task ends at once.
void UpdateDownload::operator()() {}

UpdateDownload run_update_download(trellis::ApplicationHandle app) {
  return UpdateDownload{std::move(app)};
}

trellis::async::JoinHandle spawn_update_download(UpdateDownload task) {
  return trellis::async::spawn_async_task(std::move(task));
}

}  // namespace brindell

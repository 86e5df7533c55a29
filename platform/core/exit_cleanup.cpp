#include "platform/core/exit_cleanup.hpp"

#include "platform/core/application_core.hpp"

namespace trellis {

void ApplicationCore::add_exit_cleanup(ExitCleanup cleanup) {
  std::lock_guard lock(cleanups_mutex_);
  cleanups_.push_back(std::move(cleanup));
}

void ApplicationCore::run_exit_cleanups() {
  // Held while they run, so that a second caller returns only once they are done.
  std::lock_guard running(cleanup_run_mutex_);
  std::vector<ExitCleanup> cleanups;
  {
    std::lock_guard lock(cleanups_mutex_);
    cleanups.swap(cleanups_);
  }
  for (auto& cleanup : cleanups) cleanup();
}

void add_exit_cleanup(const ApplicationHandle& app, ExitCleanup cleanup) {
  app.core().add_exit_cleanup(std::move(cleanup));
}

void clean_up_before_exit(const ApplicationHandle& app) { app.core().run_exit_cleanups(); }

}  // namespace trellis

#include "update/update_task.hpp"

#include "platform/core/exit_cleanup.hpp"
#include "platform/core/thread.hpp"
#include "platform/core/launch_arguments.hpp"
#include "platform/services/updater/updater.hpp"
#include "update/pending_update.hpp"

namespace brindell {

namespace {

// The thread spends its time in the transfer and in hashing, neither of which
// needs a deep stack.
constexpr std::size_t kUpdateThreadStack = 512 * 1024;

}  // namespace

void download_pending_update(const trellis::ApplicationHandle& app) {
  const auto state = trellis::get_managed_state<trellis::UpdaterState>(app);
  if (!state) return;
  const auto& package = trellis::get_context(app).package;

  trellis::UpdaterBuilder builder;
  builder.settings = state->settings;
  builder.headers = state->headers;
  builder.version_rule = state->version_rule;
  builder.launch_args = trellis::launch_arguments();
  builder.identifier = trellis::get_context(app).config.identifier;
  builder.product_name = package.name;
  builder.current_version = package.version;
  builder.before_exit = [hook_app = trellis::clone_application_handle(app)] {
    trellis::clean_up_before_exit(hook_app);
  };
  builder.test_ca_file = state->test_ca_file;

  auto updater = trellis::build_updater(std::move(builder));
  if (!updater) return;
  auto update = trellis::check_for_update(*updater);
  if (!update || !*update) return;
  auto installer = trellis::download_update(
      **update, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
  if (!installer) return;
  store_pending_update(std::move(**update), std::move(*installer));
}

void UpdateDownload::operator()() {
  // Released at once, which detaches the thread. A thread that cannot be had
  // skips the update for this run, as any other failure does.
  (void)trellis::spawn_named_thread("brindell-update", kUpdateThreadStack,
                                    [app = std::move(app)] { download_pending_update(app); });
}

UpdateDownload run_update_download(trellis::ApplicationHandle app) {
  return UpdateDownload{std::move(app)};
}

trellis::async::JoinHandle spawn_update_download(UpdateDownload task) {
  return trellis::async::spawn_async_task(std::move(task));
}

}  // namespace brindell

#include "shell/quit.hpp"

#include "platform/services/window_state/window_state.hpp"
#include "update/pending_update.hpp"

namespace brindell {

void quit_application(const trellis::ApplicationHandle& app) {
  // The last save is synced to disk; the ones made while dragging are not.
  (void)trellis::persist_window_state(app, trellis::state_flags(trellis::StateFlag::position),
                                      trellis::SaveDurability::synced);

  // Taken out under the lock, verified and installed outside it.
  if (auto pending = take_pending_update()) {
    const auto installer = pending->installer.bytes();
    if (trellis::verify_update_signature(app, pending->update, installer)) {
      // Returns only when the installer could not be started.
      (void)trellis::install_update(app, pending->update, installer);
    }
  }

  trellis::exit_application(app, 0);
}

}  // namespace brindell

/*
 * Holds the one process-wide slot and swaps its content under its lock, leaving it as it is when
 * poisoned.
 */
#include "update/pending_update.hpp"

namespace brindell {

constinit PendingUpdateSlot PENDING_UPDATE;

PendingUpdateSlot::Locked lock_pending_update() { return PENDING_UPDATE.lock(); }

void store_pending_update(trellis::AvailableUpdate update, trellis::ByteBuffer installer) {
  PendingUpdate incoming{std::move(update), std::move(installer)};
  // Declared outside the locked block so that the displaced pair is destroyed after the unlock,
  // not under the lock.
  std::optional<PendingUpdate> replaced;
  {
    auto locked = lock_pending_update();
    if (locked.poisoned) return;  // `incoming` is released after the unlock.
    replaced = std::exchange(*locked.guard, std::move(incoming));
  }
}

std::optional<PendingUpdate> take_pending_update() {
  auto locked = lock_pending_update();
  if (locked.poisoned) return std::nullopt;
  return std::exchange(*locked.guard, std::nullopt);
}

}  // namespace brindell

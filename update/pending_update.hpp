#pragma once
// The slot that holds at most one downloaded, verified update until quit.

#include <optional>

#include "platform/lib/byte_buffer.hpp"
#include "platform/lib/poison_mutex.hpp"
#include "platform/services/updater/updater.hpp"

namespace brindell {

struct PendingUpdate {
  trellis::AvailableUpdate update;
  trellis::ByteBuffer installer;
};

using PendingUpdateSlot = trellis::PoisonMutex<std::optional<PendingUpdate>>;

// Process-wide and initialised statically: empty before any code runs.
extern constinit PendingUpdateSlot PENDING_UPDATE;

// Locks the slot, waiting while another thread holds it; tells whether it is
// poisoned. Both users leave a poisoned slot's content alone.
[[nodiscard]] PendingUpdateSlot::Locked lock_pending_update();

// Puts a verified update in, replacing any pair held; a poisoned slot keeps
// what it held and the new pair is released.
void store_pending_update(trellis::AvailableUpdate update, trellis::ByteBuffer installer);

// Moves the pair out, leaving the slot empty; nothing when empty or poisoned.
[[nodiscard]] std::optional<PendingUpdate> take_pending_update();

}  // namespace brindell

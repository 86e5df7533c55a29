#pragma once
// Filling and poisoning the process-wide pending-update slot from tests.

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "update/pending_update.hpp"

namespace brindell::testing {

// Stores an update announcing `version` with `installer` as its bytes.
inline void store_update(std::string_view version, std::vector<std::uint8_t> installer) {
  trellis::AvailableUpdate update;
  update.version = *trellis::parse_version(version);
  trellis::ByteBuffer bytes;
  (void)bytes.append(installer);
  store_pending_update(std::move(update), std::move(bytes));
}

// Poisons the slot for good, as a failure while holding its lock does.
inline void poison_pending_update() {
  try {
    auto locked = lock_pending_update();
    throw std::runtime_error("failure while holding the slot");
  } catch (const std::runtime_error&) {
  }
}

}  // namespace brindell::testing

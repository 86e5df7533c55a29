#pragma once

// Deciding, at start-up, whether this process is the one instance or hands over.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "platform/lib/error.hpp"
#include "platform/services/single_instance/handover.hpp"
#include "platform/services/single_instance/listener.hpp"

namespace trellis::single_instance {

struct Options {
  // Names the lock "<identifier>.lock" and the socket "<identifier>.sock".
  std::string identifier;
  // How long a later launch keeps trying to reach the running instance.
  std::chrono::milliseconds handover_deadline{2000};
  // Where the lock and socket live; empty means runtime_directory(). Used as given.
  std::filesystem::path directory;
};

// The running instance took this process's hand-over; the process should end
// with exit code 0.
struct HandedOver {};

// Becomes the first instance (a Listener that calls `on_handover` for each later
// launch, on its own thread, and acknowledges those it reports delivered) or
// hands `mine` to the running one. While the running instance cannot be reached
// (it may still be starting) this retries until the deadline, and takes over
// when that instance ends meanwhile. A hand-over counts only when the running
// instance, checked to be of this user, acknowledged it; otherwise the result
// is an error.
[[nodiscard]] Result<std::variant<Listener, HandedOver>> claim_instance(
    const Options& options, const Handover& mine, HandoverCallback on_handover);

}  // namespace trellis::single_instance

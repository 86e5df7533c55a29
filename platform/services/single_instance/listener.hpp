#pragma once

// The first instance's end of the single-instance service.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/lib/error.hpp"
#include "platform/services/single_instance/handover.hpp"
#include "platform/lib/unique_fd.hpp"

namespace trellis::single_instance {

// Called on the listener's thread for each hand-over; true when it was
// delivered. A false result, or an exception, leaves the hand-over unacknowledged.
using HandoverCallback = std::function<bool(Handover)>;

// Holds the instance lock and serves the instance socket on a thread of its
// own. Each well-formed hand-over from a process of the same user reaches
// `on_handover` on that thread and is acknowledged when that reports it
// delivered; anything else is dropped and the listener goes on. Destroying it
// stops the thread, removes the socket file and releases the lock, in that order.
class Listener {
 public:
  struct State;

  // Takes the held `lock` and serves `socket_path` (a stale socket file there is
  // replaced: holding the lock proves that no one serves it).
  [[nodiscard]] static Result<Listener> start(UniqueFd lock, const std::filesystem::path& socket_path,
                                              HandoverCallback on_handover);

  Listener(Listener&& other) noexcept;
  Listener& operator=(Listener&& other) noexcept;
  ~Listener();

  [[nodiscard]] const std::filesystem::path& socket_path() const;

  // Gives the instance up before the process ends, so that a program started
  // now becomes the first instance: removes the socket file, releases the lock
  // and stops the serving thread, which closes the socket as it ends. It does
  // not wait for that thread, which may be waiting for the event loop of the
  // caller. Safe from any thread and more than once.
  void release();

 private:
  explicit Listener(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace trellis::single_instance

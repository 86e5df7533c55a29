#pragma once
// The table of native listeners behind the event channel. Internal to the
// toolkit; one per application, kept by the application core.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/events.hpp"

namespace trellis {

struct ListenerEntry {
  ListenerId id = 0;
  std::optional<std::string> window;  // None: a listener of the application.
  std::string event;
  EventListener callback;
  // Cleared by unlisten, so that a snapshot taken earlier skips the listener.
  std::atomic<bool> active{true};
};

using ListenerSnapshot = std::vector<std::shared_ptr<ListenerEntry>>;

// Which listeners an event is raised for.
struct EventTarget {
  enum class Kind { everyone, window };
  Kind kind = Kind::everyone;
  std::string_view window;  // For Kind::window.
};

class EventChannel {
 public:
  [[nodiscard]] ListenerId add(std::optional<std::string> window, std::string event,
                               EventListener callback);
  void remove(ListenerId id);
  // The active listeners of `event` that `target` reaches, taken under the lock.
  [[nodiscard]] ListenerSnapshot snapshot(std::string_view event, EventTarget target) const;
  // Drops every listener and refuses new ones: the application has ended.
  // The closures are released outside the lock, since they own handle clones
  // whose release may end the application.
  void clear();

 private:
  mutable std::mutex mutex_;
  bool closed_ = false;
  ListenerId next_id_ = 1;
  std::vector<std::shared_ptr<ListenerEntry>> entries_;
};

}  // namespace trellis

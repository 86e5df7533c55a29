#pragma once
// The table of listeners behind the event channel, native and of pages.
// Internal to the toolkit; one per application, kept by the application core.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/events.hpp"

namespace trellis {

// Where a page listener's events go: the page in a window, through the
// handler number the page gave.
struct PageListener {
  WindowId window = 0;
  std::uint64_t handler = 0;
};

struct ListenerEntry {
  ListenerId id = 0;
  EventTarget target;  // What the listener hears; see target_reaches.
  std::string event;
  EventListener callback;            // Native listeners.
  std::optional<PageListener> page;  // Page listeners.
  // Cleared by removal, so that a snapshot taken earlier skips the listener.
  std::atomic<bool> active{true};
};

using ListenerSnapshot = std::vector<std::shared_ptr<ListenerEntry>>;

class EventChannel {
 public:
  [[nodiscard]] ListenerId add(EventTarget target, std::string event, EventListener callback);
  [[nodiscard]] ListenerId add_page(EventTarget target, std::string event, PageListener page);
  void remove(ListenerId id);
  // Removes `id` only when it is a listener of `event` that the page in
  // `window` registered.
  void remove_page_listener(WindowId window, std::string_view event, ListenerId id);
  // Removes every listener of the page in `window`.
  void remove_page(WindowId window);
  // The active listeners of `event` that an event raised for `target`
  // reaches, taken under the lock.
  [[nodiscard]] ListenerSnapshot snapshot(std::string_view event, const EventTarget& target) const;
  // Drops every listener and refuses new ones: the application has ended.
  // The closures are released outside the lock, since they own handle clones
  // whose release may end the application.
  void clear();

 private:
  ListenerId insert(std::shared_ptr<ListenerEntry> entry);
  // Takes the entries that `match` selects out of the table; released by the
  // caller, outside the lock.
  template <class Match>
  std::vector<std::shared_ptr<ListenerEntry>> take(Match match);

  mutable std::mutex mutex_;
  bool closed_ = false;
  ListenerId next_id_ = 1;
  std::vector<std::shared_ptr<ListenerEntry>> entries_;
};

}  // namespace trellis

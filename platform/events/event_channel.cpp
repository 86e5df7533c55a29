#include "platform/events/event_channel.hpp"

#include <algorithm>

namespace trellis {

ListenerId EventChannel::add(std::optional<std::string> window, std::string event,
                             EventListener callback) {
  auto entry = std::make_shared<ListenerEntry>();
  entry->window = std::move(window);
  entry->event = std::move(event);
  entry->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  entry->id = next_id_++;
  // After the end nothing would clear the table again, so the closure (and
  // the handle clone it owns) is dropped instead of kept.
  if (!closed_) entries_.push_back(entry);
  return entry->id;
}

void EventChannel::remove(ListenerId id) {
  std::shared_ptr<ListenerEntry> removed;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const auto& entry) { return entry->id == id; });
    if (it == entries_.end()) return;
    removed = std::move(*it);
    entries_.erase(it);
    removed->active = false;
  }
  // Released outside the lock, as clear() releases the closures. A listener
  // that removes itself while it runs stays alive in the snapshot calling it.
}

ListenerSnapshot EventChannel::snapshot(std::string_view event, EventTarget target) const {
  ListenerSnapshot listeners;
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    if (entry->event != event) continue;
    if (target.kind == EventTarget::Kind::window &&
        (!entry->window || *entry->window != target.window)) {
      continue;
    }
    listeners.push_back(entry);
  }
  return listeners;
}

void EventChannel::clear() {
  std::vector<std::shared_ptr<ListenerEntry>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(entries_);
    for (const auto& entry : dropped) entry->active = false;
  }
  dropped.clear();
}

}  // namespace trellis

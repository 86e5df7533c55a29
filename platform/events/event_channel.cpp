#include "platform/events/event_channel.hpp"

namespace trellis {

ListenerId EventChannel::insert(std::shared_ptr<ListenerEntry> entry) {
  std::lock_guard lock(mutex_);
  entry->id = next_id_++;
  // After the end nothing would clear the table again, so the closure (and
  // the handle clone it owns) is dropped instead of kept.
  if (!closed_) entries_.push_back(entry);
  return entry->id;
}

ListenerId EventChannel::add(EventTarget target, std::string event, EventListener callback) {
  auto entry = std::make_shared<ListenerEntry>();
  entry->target = std::move(target);
  entry->event = std::move(event);
  entry->callback = std::move(callback);
  return insert(std::move(entry));
}

ListenerId EventChannel::add_page(EventTarget target, std::string event, PageListener page) {
  auto entry = std::make_shared<ListenerEntry>();
  entry->target = std::move(target);
  entry->event = std::move(event);
  entry->page = page;
  return insert(std::move(entry));
}

template <class Match>
std::vector<std::shared_ptr<ListenerEntry>> EventChannel::take(Match match) {
  std::vector<std::shared_ptr<ListenerEntry>> taken;
  std::vector<std::shared_ptr<ListenerEntry>> kept;
  std::lock_guard lock(mutex_);
  // The listeners that stay keep their order, which is the order of delivery.
  for (auto& entry : entries_) {
    if (match(*entry)) {
      entry->active = false;
      taken.push_back(std::move(entry));
    } else {
      kept.push_back(std::move(entry));
    }
  }
  entries_.swap(kept);
  return taken;
}

// Removed listeners are released outside the lock, as clear() releases the
// closures. A listener that removes itself while it runs stays alive in the
// snapshot calling it.
void EventChannel::remove(ListenerId id) {
  (void)take([id](const ListenerEntry& entry) { return entry.id == id; });
}

void EventChannel::remove_page_listener(WindowId window, std::string_view event, ListenerId id) {
  (void)take([&](const ListenerEntry& entry) {
    return entry.id == id && entry.page && entry.page->window == window && entry.event == event;
  });
}

void EventChannel::remove_page(WindowId window) {
  (void)take([window](const ListenerEntry& entry) { return entry.page && entry.page->window == window; });
}

ListenerSnapshot EventChannel::snapshot(std::string_view event, const EventTarget& target) const {
  ListenerSnapshot listeners;
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    if (entry->event == event && target_reaches(target, entry->target)) listeners.push_back(entry);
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

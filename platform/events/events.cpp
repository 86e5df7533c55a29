#include "platform/events/events.hpp"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/application_core.hpp"
#include "platform/events/event_channel.hpp"

namespace trellis {

namespace {

using Delivery = std::move_only_function<Status()>;

// Emissions of this thread. While one is in progress, further events raised
// on the thread (from inside a listener) wait here for it to finish, so that
// listeners never see a second event in the middle of the first.
struct ThreadDispatch {
  bool busy = false;
  std::deque<Delivery> pending;
};

thread_local ThreadDispatch t_dispatch;

// Runs `delivery` now, or queues it behind the emission in progress on this
// thread. A queued delivery reports success; how it fares later is not reported.
Status dispatch(Delivery delivery) {
  auto& state = t_dispatch;
  if (state.busy) {
    state.pending.push_back(std::move(delivery));
    return {};
  }
  state.busy = true;
  // Also on an exception from a listener: the thread must not stay busy, and
  // the queued events die with the emission that they waited for.
  struct Reset {
    ThreadDispatch& state;
    ~Reset() {
      state.busy = false;
      state.pending.clear();
    }
  } reset{state};
  Status status = delivery();
  while (!state.pending.empty()) {
    auto next = std::move(state.pending.front());
    state.pending.pop_front();
    (void)next();
  }
  return status;
}

EventChannel* channel_of(const ApplicationHandle& app) { return app.core().events.get(); }

// Hands the event to each page listener that is still registered; the first
// failure is reported, the others are tried all the same.
Status deliver_to_pages(Desktop& desktop, const ListenerSnapshot& pages, const std::string& name,
                        const std::string& payload) {
  Status status;
  for (const auto& listener : pages) {
    if (!listener->active) continue;
    auto delivered = desktop.deliver_page_event(
        listener->page->window, PageEventDelivery{listener->page->handler, name, listener->id, payload});
    if (!delivered && status) status = std::move(delivered);
  }
  return status;
}

// The page deliveries: on the event-loop thread at once, from any other
// thread through the loop's queue, without waiting for them.
Status deliver_page_events(const ApplicationHandle& app, ListenerSnapshot pages, std::string name,
                           std::string payload) {
  if (pages.empty()) return {};
  if (is_main_thread(app)) return deliver_to_pages(*app.core().desktop, pages, name, payload);
  // A weak reference: the task sits in the core's own queue.
  return post_to_main_thread(
      app, [weak = std::weak_ptr<ApplicationCore>(app.shared_core()), pages = std::move(pages),
            name = std::move(name), payload = std::move(payload)] {
        if (auto core = weak.lock()) (void)deliver_to_pages(*core->desktop, pages, name, payload);
      });
}

Status raise(const ApplicationHandle& app, std::string_view event, const EventTarget& target,
             const Json& payload) {
  ListenerSnapshot natives;
  ListenerSnapshot pages;
  if (auto* channel = channel_of(app)) {
    for (auto& listener : channel->snapshot(event, target)) {
      (listener->page ? pages : natives).push_back(std::move(listener));
    }
  }
  return dispatch([app, natives = std::move(natives), pages = std::move(pages),
                   name = std::string(event), text = to_compact_json(payload)]() mutable {
    auto status = deliver_page_events(app, std::move(pages), name, text);
    Event delivered{std::move(name), std::move(text), 0};
    for (const auto& listener : natives) {
      if (!listener->active) continue;
      delivered.id = listener->id;
      listener->callback(delivered);
    }
    return status;
  });
}

}  // namespace

bool target_reaches(const EventTarget& raised, const EventTarget& listener) {
  if (raised.kind == EventTarget::Kind::any || listener.kind == EventTarget::Kind::any) return true;
  if (raised.kind != listener.kind) return false;
  return raised.kind == EventTarget::Kind::app || raised.label == listener.label;
}

ListenerId listen(const ApplicationHandle& app, std::string event, EventListener listener) {
  auto* channel = channel_of(app);
  if (!channel) return 0;
  return channel->add(EventTarget{EventTarget::Kind::app, {}}, std::move(event), std::move(listener));
}

ListenerId listen_to_window(const ApplicationHandle& app, std::string label, std::string event,
                            EventListener listener) {
  auto* channel = channel_of(app);
  if (!channel) return 0;
  return channel->add(EventTarget{EventTarget::Kind::window, std::move(label)}, std::move(event),
                      std::move(listener));
}

ListenerId listen_on_page(const ApplicationHandle& app, WindowId window, EventTarget target,
                          std::string event, std::uint64_t handler) {
  auto* channel = channel_of(app);
  if (!channel) return 0;
  return channel->add_page(std::move(target), std::move(event), PageListener{window, handler});
}

void unlisten(const ApplicationHandle& app, ListenerId id) {
  if (auto* channel = channel_of(app)) channel->remove(id);
}

void unlisten_on_page(const ApplicationHandle& app, WindowId window, std::string_view event,
                      ListenerId id) {
  if (auto* channel = channel_of(app)) channel->remove_page_listener(window, event, id);
}

Status emit(const ApplicationHandle& app, std::string_view event, const Json& payload) {
  return raise(app, event, EventTarget{}, payload);
}

Status emit_to(const ApplicationHandle& app, const EventTarget& target, std::string_view event,
               const Json& payload) {
  return raise(app, event, target, payload);
}

Status emit_to_window(const ApplicationHandle& app, std::string_view label, std::string_view event,
                      const Json& payload) {
  if (!app.core().window_by_label(label)) return fail(fmt::format("no window is labelled \"{}\"", label));
  return raise(app, event, EventTarget{EventTarget::Kind::window, std::string(label)}, payload);
}

}  // namespace trellis

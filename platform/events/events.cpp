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

// Hands the event to the pages of `windows`: on the event-loop thread at once,
// from any other thread through the loop's queue, without waiting for it.
Status deliver_to_pages(const ApplicationHandle& app, std::vector<WindowId> windows,
                        std::string name, std::string payload) {
  if (windows.empty()) return {};
  if (is_main_thread(app)) {
    Status status;
    for (const WindowId id : windows) {
      auto delivered = app.core().desktop->deliver_page_event(id, name, payload);
      if (!delivered && status) status = std::move(delivered);
    }
    return status;
  }
  // A weak reference: the task sits in the core's own queue.
  return post_to_main_thread(
      app, [weak = std::weak_ptr<ApplicationCore>(app.shared_core()), windows = std::move(windows),
            name = std::move(name), payload = std::move(payload)] {
        auto core = weak.lock();
        if (!core) return;
        for (const WindowId id : windows) {
          (void)core->desktop->deliver_page_event(id, name, payload);
        }
      });
}

Status raise(const ApplicationHandle& app, std::string_view event, EventTarget target,
             std::vector<WindowId> pages, const Json& payload) {
  ListenerSnapshot listeners;
  if (auto* channel = channel_of(app)) listeners = channel->snapshot(event, target);
  return dispatch([app, listeners = std::move(listeners), pages = std::move(pages),
                   name = std::string(event), text = to_compact_json(payload)]() mutable {
    auto status = deliver_to_pages(app, std::move(pages), name, text);
    Event delivered{std::move(name), std::move(text), 0};
    for (const auto& listener : listeners) {
      if (!listener->active) continue;
      delivered.id = listener->id;
      listener->callback(delivered);
    }
    return status;
  });
}

}  // namespace

ListenerId listen(const ApplicationHandle& app, std::string event, EventListener listener) {
  auto* channel = channel_of(app);
  if (!channel) return 0;
  return channel->add(std::nullopt, std::move(event), std::move(listener));
}

ListenerId listen_to_window(const ApplicationHandle& app, std::string label, std::string event,
                            EventListener listener) {
  auto* channel = channel_of(app);
  if (!channel) return 0;
  return channel->add(std::move(label), std::move(event), std::move(listener));
}

void unlisten(const ApplicationHandle& app, ListenerId id) {
  if (auto* channel = channel_of(app)) channel->remove(id);
}

Status emit(const ApplicationHandle& app, std::string_view event, const Json& payload) {
  std::vector<WindowId> pages;
  for (const auto& window : app.core().windows()) pages.push_back(window.second);
  return raise(app, event, EventTarget{}, std::move(pages), payload);
}

Status emit_to_window(const ApplicationHandle& app, std::string_view label, std::string_view event,
                      const Json& payload) {
  const auto id = app.core().window_by_label(label);
  if (!id) return fail(fmt::format("no window is labelled \"{}\"", label));
  return raise(app, event, EventTarget{EventTarget::Kind::window, label}, {*id}, payload);
}

}  // namespace trellis

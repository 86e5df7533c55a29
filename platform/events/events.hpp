#pragma once
// The event channel: named events with a JSON payload, raised for every
// listener or for one window, delivered to native listeners and to pages.
//
// Native listeners are called synchronously on the raising thread, those
// registered when the event was raised; nothing is kept for listeners that come
// later. Pages receive the event at once on the event-loop thread; raised on
// any other thread, their delivery is posted to the loop and not waited for.
// An event raised from inside a listener is queued on that thread and
// delivered once the emission in progress has finished.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/lib/error.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

using ListenerId = std::uint64_t;

struct Event {
  std::string name;
  std::string payload;  // Compact JSON text.
  // The listener this delivery goes to, so that a listener can remove itself.
  ListenerId id = 0;
};

using EventListener = std::function<void(const Event&)>;

// A listener of the application: it receives the events raised for all
// listeners and for the application. Safe from any thread. The id is needed
// only to remove the listener again.
ListenerId listen(const ApplicationHandle& app, std::string event, EventListener listener);

// A listener of the window labelled `label`, whether or not it exists yet.
ListenerId listen_to_window(const ApplicationHandle& app, std::string label, std::string event,
                            EventListener listener);

// Removes a listener; it receives nothing from then on. Unknown ids are ignored.
void unlisten(const ApplicationHandle& app, ListenerId id);

// Raises `event` for every native listener, of the application and of the
// windows, and for the page of every window.
[[nodiscard]] Status emit(const ApplicationHandle& app, std::string_view event,
                          const Json& payload);

// Raises `event` for the native listeners of the window labelled `label` and
// for its page. Fails when no window has that label.
[[nodiscard]] Status emit_to_window(const ApplicationHandle& app, std::string_view label,
                                    std::string_view event, const Json& payload);

}  // namespace trellis

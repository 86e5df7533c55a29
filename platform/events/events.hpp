#pragma once
// The event channel: named events with a JSON payload, raised for every
// listener, for the application or for one window, delivered to native
// listeners and to the listeners that pages register.
//
// Native listeners are called synchronously on the raising thread, those
// registered when the event was raised; nothing is kept for listeners that come
// later. Page listeners receive the event at once on the event-loop thread;
// raised on any other thread, their delivery is posted to the loop and not
// waited for. A page receives only the events it listens for, and its
// listeners are dropped when it navigates or its window closes. An event
// raised from inside a listener is queued on that thread and delivered once
// the emission in progress has finished.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/lib/error.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

using ListenerId = std::uint64_t;

// Whom an event is raised for, and which events a listener hears.
struct EventTarget {
  enum class Kind { any, app, window };
  Kind kind = Kind::any;
  std::string label;  // For Kind::window.

  friend bool operator==(const EventTarget&, const EventTarget&) = default;
};

// Whether an event raised for `raised` reaches a listener registered for
// `listener`: an event for everyone reaches every listener; a listener of
// any target hears every event; otherwise the application reaches the
// application's listeners and a window those of the same label.
[[nodiscard]] bool target_reaches(const EventTarget& raised, const EventTarget& listener);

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

// A listener of the page in `window`: the events named `event` raised for a
// target that reaches `target` are delivered to the page with `handler`.
// Dropped when the page navigates or the window closes.
ListenerId listen_on_page(const ApplicationHandle& app, WindowId window, EventTarget target,
                          std::string event, std::uint64_t handler);

// Removes a listener; it receives nothing from then on. Unknown ids are ignored.
void unlisten(const ApplicationHandle& app, ListenerId id);

// Removes the listener `id` of `event` only when the page in `window`
// registered it, so that a page cannot remove the program's own listeners or
// another page's. Other ids are ignored.
void unlisten_on_page(const ApplicationHandle& app, WindowId window, std::string_view event,
                      ListenerId id);

// Raises `event` for every listener: of the application, of the windows and
// of the pages.
[[nodiscard]] Status emit(const ApplicationHandle& app, std::string_view event,
                          const Json& payload);

// Raises `event` for the listeners that `target` reaches.
[[nodiscard]] Status emit_to(const ApplicationHandle& app, const EventTarget& target,
                             std::string_view event, const Json& payload);

// Raises `event` for the listeners of the window labelled `label`, native and
// of pages. Fails when no window has that label.
[[nodiscard]] Status emit_to_window(const ApplicationHandle& app, std::string_view label,
                                    std::string_view event, const Json& payload);

}  // namespace trellis
